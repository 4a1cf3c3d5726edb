#pragma once

#include <functional>
#include <memory>

namespace platform {
class FileSystem;
class Shell;
}  // namespace platform

namespace ui {

// The file system and shell a worker thread uses. A machine gives each worker its own, sharing no
// cache with the window's: a worker left inside a call that hangs may wake at any time.
struct WorkerPlatform {
  std::shared_ptr<platform::FileSystem> fileSystem;
  std::shared_ptr<platform::Shell> shell;
};

using WorkerPlatformSource = std::function<WorkerPlatform()>;

}  // namespace ui
