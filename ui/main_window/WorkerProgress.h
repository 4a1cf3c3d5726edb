#pragma once

#include <chrono>
#include <utility>

#include "core/ProgressHook.h"
#include "ui/main_window/WorkerChannel.h"

namespace ui {

// The progress hook of an operation on a worker thread: what the window is to show goes to it at
// most once per interval, so that a fast operation does not flood the window's thread, and the
// window gets its pass at every pump.
class WorkerProgress : public core::ProgressHook {
 public:
  void PumpMessages() override;

  // Posts to the window what it has not been shown yet.
  virtual void Send() = 0;

 protected:
  WorkerProgress(WorkerChannel::Sender sender, std::chrono::microseconds interval)
      : m_sender(std::move(sender)), m_interval(interval) {}

  const WorkerChannel::Sender& Sender() const { return m_sender; }

 private:
  WorkerChannel::Sender m_sender;
  std::chrono::microseconds m_interval;
  std::chrono::steady_clock::time_point m_lastSent{};
};

}  // namespace ui
