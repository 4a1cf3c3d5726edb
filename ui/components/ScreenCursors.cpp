/*
 * Shows installed cursors through Qt's application-wide override cursor and animates them with a
 * single-shot timer. Show picks a slot, ShowStep sets its frame and starts the timer, and NextStep
 * moves on when it fires. m_current is 0 or an installed slot, which the lookups rely on.
 */
#include "ui/components/ScreenCursors.h"

#include <QGuiApplication>
#include <algorithm>

namespace ui {

ScreenCursors::ScreenCursors(QObject* parent) : QObject(parent), m_stepTimer(this) {
  m_stepTimer.setSingleShot(true);
  connect(&m_stepTimer, &QTimer::timeout, this, &ScreenCursors::NextStep);
}

ScreenCursors::~ScreenCursors() {
  // The override belongs to the application and would otherwise outlast this object.
  RestoreDefault();
}

// Silently ignores slot 0 and any cursor whose steps lack a duration or name a frame that does not
// exist, so ShowStep can index freely.
void ScreenCursors::Install(int slot, AnimatedCursor cursor) {
  const bool stepsMatch =
      !cursor.sequence.empty() && cursor.sequence.size() == cursor.durationsMs.size() &&
      std::all_of(cursor.sequence.begin(), cursor.sequence.end(), [&](int frame) {
        return frame >= 0 && static_cast<std::size_t>(frame) < cursor.frames.size();
      });
  if (slot == 0 || !stepsMatch) {
    return;
  }
  m_cursors[slot] = std::move(cursor);
  if (slot == m_current) {
    ShowStep(0);
  }
}

bool ScreenCursors::IsInstalled(int slot) const {
  return m_cursors.contains(slot);
}

void ScreenCursors::Show(int slot) {
  if (!IsInstalled(slot)) {
    RestoreDefault();
    return;
  }
  if (slot == m_current) {
    return;
  }
  m_current = slot;
  ShowStep(0);
}

int ScreenCursors::Current() const {
  return m_current;
}

void ScreenCursors::ShowStep(std::size_t step) {
  const AnimatedCursor& cursor = m_cursors.at(m_current);
  m_step = step;
  const QCursor& frame = cursor.frames.at(static_cast<std::size_t>(cursor.sequence.at(step)));
  // Setting pushes onto Qt's stack while changing replaces the top, so one restore is enough
  // however many frames were shown.
  if (m_overriding) {
    QGuiApplication::changeOverrideCursor(frame);
  } else {
    QGuiApplication::setOverrideCursor(frame);
    m_overriding = true;
  }
  if (cursor.sequence.size() > 1) {
    m_stepTimer.start(cursor.durationsMs.at(step));
  }
}

void ScreenCursors::NextStep() {
  if (m_current == 0) {
    return;
  }
  ShowStep((m_step + 1) % m_cursors.at(m_current).sequence.size());
}

void ScreenCursors::RestoreDefault() {
  m_stepTimer.stop();
  m_current = 0;
  if (m_overriding) {
    QGuiApplication::restoreOverrideCursor();
    m_overriding = false;
  }
}

}  // namespace ui
