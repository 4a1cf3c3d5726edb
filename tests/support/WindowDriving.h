#pragma once

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>
#include <stdexcept>
#include <string>

namespace test_support {

// Presses a key in the window as the user would: it goes to the window's focused control, or to
// the window itself when none of its controls has the focus.
inline void PressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QWidget* target = focus != nullptr && focus->window() == &window ? focus : &window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
}

// Chooses the window's menu item of that object name, as a click on it does: a disabled item does
// nothing, a check-mark item reverses its mark first.
inline void ChooseMenuItem(QWidget& window, const char* name) {
  auto* item = window.findChild<QAction*>(name);
  if (item == nullptr) {
    throw std::invalid_argument(std::string("no menu item named ") + name);
  }
  item->trigger();
}

// Runs `action` each time the window lets its pending events run (a long command pumping them),
// until the action answers true. Each run posts the next one: an event posted while events are
// being delivered waits for the next pass, so the action runs exactly once per pass.
class WhileWindowRuns : public QObject {
 public:
  explicit WhileWindowRuns(std::function<bool()> action) : m_action(std::move(action)) {
    PostNext();
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != PassEvent) {
      return QObject::event(event);
    }
    if (!m_action()) {
      PostNext();
    }
    return true;
  }

 private:
  static constexpr QEvent::Type PassEvent = QEvent::User;

  void PostNext() { QCoreApplication::postEvent(this, new QEvent(PassEvent)); }

  std::function<bool()> m_action;
};

}  // namespace test_support
