#include "ui/main_window/WindowProgress.h"

#include <QCoreApplication>

#include "ui/components/StatusBar.h"

namespace ui {

void WindowProgress::ShowStatus(const std::string& text) {
  m_statusBar.SetText(text);
}

void WindowProgress::PumpMessages() {
  QCoreApplication::processEvents();
}

}  // namespace ui
