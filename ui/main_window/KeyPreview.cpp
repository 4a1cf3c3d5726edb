#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "ui/main_window/MainForm.h"

namespace ui {

// A key event reaches the focused control first and then, when ignored, each of its parents:
// only the first delivery inside this window counts, so that a key is seen once.
bool TMainForm::IsOwnKeyTarget(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) {
    return false;
  }
  QWidget* focus = QApplication::focusWidget();
  return widget == focus || (widget == this && (focus == nullptr || focus->window() != this));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PanelFilter && event->type() == QEvent::Resize) {
    FormResize();
  } else if (event->type() == QEvent::KeyPress && IsOwnKeyTarget(watched)) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (OpenFirstMenu(key, keyEvent->modifiers())) {
      return true;
    }
    bool used = false;
    RunCommand([&] { used = FormKeyDown(key) || FormKeyPress(key); });
    return used;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::OpenFirstMenu(int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_F10 || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return false;
  }
  menuBar()->setActiveAction(Fichier->menuAction());
  return true;
}

}  // namespace ui
