#include "ui/main_window/WorkerProgress.h"

namespace ui {

void WorkerProgress::PumpMessages() {
  const auto now = std::chrono::steady_clock::now();
  if (now - m_lastSent >= m_interval) {
    Send();
    m_lastSent = now;
  }
  m_sender.Pass();
}

}  // namespace ui
