#pragma once

#include <string>

#include "core/ProgressHook.h"

namespace ui {

class StatusBar;

// The progress hook the window hands to the engines: the status bar shows the text, and the
// window's pending events run.
class WindowProgress : public core::ProgressHook {
 public:
  explicit WindowProgress(StatusBar& statusBar) : m_statusBar(statusBar) {}

  void ShowStatus(const std::string& text) override;
  void PumpMessages() override;

 private:
  StatusBar& m_statusBar;
};

}  // namespace ui
