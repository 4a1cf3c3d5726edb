#pragma once

#include <functional>
#include <utility>

#include "platform/DeviceNotifier.h"

namespace test_support {

// A drive-change notifier that reports when a test says so.
class FakeDeviceNotifier : public platform::DeviceNotifier {
 public:
  void SetHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

  bool HasHandler() const { return static_cast<bool>(m_handler); }

  // Reports one change, as the platform does once per change of the drive table.
  void Fire() {
    if (m_handler) {
      m_handler();
    }
  }

 private:
  std::function<void()> m_handler;
};

}  // namespace test_support
