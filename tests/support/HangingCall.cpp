#include "tests/support/HangingCall.h"

#include <chrono>
#include <thread>

namespace test_support {

HangingCall::HangingCall() : m_gate(std::make_shared<Gate>()) {}

void HangingCall::Hang() const {
  std::unique_lock lock(m_gate->mutex);
  ++m_gate->calls;
  m_gate->changed.notify_all();
  m_gate->changed.wait(lock, [this] { return m_gate->released; });
}

int HangingCall::Calls() const {
  const std::lock_guard lock(m_gate->mutex);
  return m_gate->calls;
}

void HangingCall::AwaitCall() const {
  std::unique_lock lock(m_gate->mutex);
  m_gate->changed.wait(lock, [this] { return m_gate->calls > 0; });
}

void HangingCall::Release() const {
  const std::lock_guard lock(m_gate->mutex);
  m_gate->released = true;
  m_gate->changed.notify_all();
}

void HangingCall::AwaitOnlyCopy() const {
  // Nothing signals the end of a copy's life, so it is polled for.
  while (m_gate.use_count() > 1) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace test_support
