/*
 * Checks a status bar's fixed height, its limited repaint rate and the text it gives to
 * accessibility tools. The rate test sends text much faster than the screen needs it while
 * counting paint events, then compares the bar's image with that of a bar given only the last
 * text. Waiting is done by processing events, since painting depends on them.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include "ui/components/StatusBar.h"

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  // The widget becomes the parent, so a counter on the stack must be declared after its widget: it
  // then goes first and is not deleted twice.
  explicit PaintCounter(QWidget& widget) : QObject(&widget) { widget.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    // Lets the event through, so that counting does not prevent the painting.
    return false;
  }
};

void ProcessEventsFor(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QApplication::processEvents();
    QThread::msleep(1);
  }
}

QImage Shown(QWidget& widget) {
  return widget.grab().toImage();
}

TEST(StatusBar, IsNineteenPixelsHigh) {
  QWidget window;
  ui::StatusBar bar(&window);
  EXPECT_EQ(bar.height(), 19);
  EXPECT_EQ(bar.sizeHint().height(), 19);
}

TEST(StatusBar, RepaintsAtMostOncePerFrameAndEndsOnTheLatestText) {
  ui::StatusBar bar(nullptr);
  bar.resize(500, 19);
  bar.show();
  ProcessEventsFor(50);
  // Installed once the first display has settled, so its paints are not counted.
  PaintCounter counter(bar);

  QElapsedTimer elapsed;
  elapsed.start();
  constexpr int FoldersShown = 2000;
  for (int folder = 0; folder < FoldersShown; ++folder) {
    bar.SetText("C:\\PHOTOS\\DOSSIER " + std::to_string(folder) + "\\");
    QApplication::processEvents();
  }
  const qint64 milliseconds = elapsed.elapsed();
  EXPECT_EQ(bar.Text(), "C:\\PHOTOS\\DOSSIER 1999\\");
  // Allows one paint per 16 ms and two to spare: 160 ms allows at most 12, however many of the
  // 2000 texts were set.
  EXPECT_LE(counter.paints, milliseconds / 16 + 2) << "over " << milliseconds << " ms";

  // Gives a delayed repaint time to happen before the images are compared.
  ProcessEventsFor(50);
  ui::StatusBar reference(nullptr);
  reference.resize(500, 19);
  reference.SetText("C:\\PHOTOS\\DOSSIER 1999\\");
  reference.show();
  ProcessEventsFor(50);
  EXPECT_EQ(Shown(bar), Shown(reference));

  ui::StatusBar empty(nullptr);
  empty.resize(500, 19);
  empty.show();
  ProcessEventsFor(50);
  // Without this, a bar that drew no text at all would pass the comparison above.
  EXPECT_NE(Shown(bar), Shown(empty));
}

TEST(StatusBar, ExposesItsTextToAccessibility) {
  ui::StatusBar bar(nullptr);
  bar.SetText("Opération terminée : 2 fichiers supprimés");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&bar);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::StatusBar);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Opération terminée : 2 fichiers supprimés");
  EXPECT_EQ(accessible->text(QAccessible::Value), "Opération terminée : 2 fichiers supprimés");
}

}  // namespace
