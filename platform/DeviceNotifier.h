#pragma once

#include <functional>

namespace platform {

// Reports changes of the drive table (a volume mounted or unmounted, a medium changed).
class DeviceNotifier {
 public:
  virtual ~DeviceNotifier();

  // The handler runs once per change, on the user-interface thread; an empty one stops reports.
  virtual void SetHandler(std::function<void()> handler) = 0;
};

}  // namespace platform
