#pragma once

#include <QObject>
#include <QTimer>
#include <map>

#include "ui/components/AnimatedCursor.h"

namespace ui {

// The screen's numbered cursors. Slot 0 is the default cursor; another slot, once installed,
// is shown application-wide and animated at its file's rate while it is shown.
class ScreenCursors : public QObject {
  Q_OBJECT

 public:
  explicit ScreenCursors(QObject* parent);
  ~ScreenCursors() override;

  void Install(int slot, AnimatedCursor cursor);
  bool IsInstalled(int slot) const;

  // Slot 0, or a slot with nothing installed, gives the default cursor back. Only one override
  // cursor of ours is ever on the application's stack, so showing and restoring stay balanced.
  void Show(int slot);
  int Current() const;

 private:
  void ShowStep(std::size_t step);
  void NextStep();
  void RestoreDefault();

  std::map<int, AnimatedCursor> m_cursors;
  QTimer m_stepTimer;
  int m_current = 0;
  std::size_t m_step = 0;
  bool m_overriding = false;
};

}  // namespace ui
