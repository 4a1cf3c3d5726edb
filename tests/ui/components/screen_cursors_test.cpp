/*
 * Checks animated cursors shown through the application's override cursor. Each frame is a plain
 * coloured pixmap, so reading one pixel of the override cursor tells which frame is up. The
 * animation advances only while events are processed, which is why the tests poll in a loop. The
 * override cursor belongs to the whole application, so each test must leave none behind for the
 * next.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QThread>

#include "ui/components/ScreenCursors.h"

namespace {

QCursor Coloured(QRgb colour) {
  QPixmap pixmap(8, 8);
  pixmap.fill(QColor::fromRgb(colour));
  return QCursor(pixmap, 0, 0);
}

// The colour of the override cursor, or 0 when there is none.
QRgb ShownColour() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor == nullptr ? 0 : cursor->pixmap().toImage().pixel(1, 1);
}

// Three frames shown red, green, red, blue, each for 5 ms.
ui::AnimatedCursor Traffic() {
  return {{Coloured(qRgb(255, 0, 0)), Coloured(qRgb(0, 255, 0)), Coloured(qRgb(0, 0, 255))},
          {0, 1, 0, 2},
          {5, 5, 5, 5}};
}

// The colours shown while events run for `milliseconds`, each change once.
std::vector<QRgb> ColoursShownFor(int milliseconds) {
  // Starts with the colour already up, then adds one entry per change; two equal frames in a row
  // would count once.
  std::vector<QRgb> colours{ShownColour()};
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QGuiApplication::processEvents();
    if (ShownColour() != colours.back()) {
      colours.push_back(ShownColour());
    }
    // Sleeps 0.2 ms, far less than a 5 ms frame, so that a frame is unlikely to be missed.
    QThread::usleep(200);
  }
  return colours;
}

TEST(ScreenCursors, AnimatesAnInstalledSlotInItsSequence) {
  ui::ScreenCursors cursors(nullptr);
  cursors.Install(1, Traffic());
  EXPECT_TRUE(cursors.IsInstalled(1));
  cursors.Show(1);
  EXPECT_EQ(cursors.Current(), 1);
  // One turn lasts 4 × 5 = 20 ms, so 120 ms leaves ample room for the five colours needed.
  const std::vector<QRgb> shown = ColoursShownFor(120);
  ASSERT_GE(shown.size(), 5u);
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
  const std::vector<QRgb> firstTurn(shown.begin(), shown.begin() + 5);
  EXPECT_EQ(firstTurn, (std::vector<QRgb>{red, green, red, blue, red}));
  cursors.Show(0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(cursors.Current(), 0);
}

TEST(ScreenCursors, ShowingAndRestoringStayBalanced) {
  // Stands for a cursor set by other code, which must come back whenever the slot's cursor goes.
  QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
  {
    ui::ScreenCursors cursors(nullptr);
    cursors.Install(1, Traffic());
    cursors.Show(1);
    // A repeated Show(1) must not stack a second override, nor a repeated Show(0) remove the
    // I-beam beneath.
    cursors.Show(1);
    cursors.Show(0);
    cursors.Show(0);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Left showing on purpose: the destructor has to take it away.
    cursors.Show(1);
  }
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenCursors, SlotsWithoutAUsableCursorShowTheDefault) {
  ui::ScreenCursors cursors(nullptr);
  ui::AnimatedCursor mismatched = Traffic();
  // Leaves four steps in the sequence but only three durations.
  mismatched.durationsMs.pop_back();
  ui::AnimatedCursor missingFrame = Traffic();
  missingFrame.sequence.push_back(3);
  cursors.Install(2, mismatched);
  cursors.Install(3, missingFrame);
  cursors.Install(0, Traffic());
  // Slot 0 stays the default even after an Install, and slot 4 was never given a cursor.
  for (int slot : {0, 2, 3, 4}) {
    EXPECT_FALSE(cursors.IsInstalled(slot)) << slot;
    cursors.Show(slot);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << slot;
    EXPECT_EQ(cursors.Current(), 0);
  }
}

}  // namespace
