#pragma once

#include <string>

namespace core {

// What a long operation tells its caller as it goes, and the moments at which it lets the
// caller's window run (where a key press or a command may come in).
class ProgressHook {
 public:
  virtual ~ProgressHook() = default;

  virtual void ShowStatus(const std::string& text) = 0;
  virtual void PumpMessages() = 0;
};

}  // namespace core
