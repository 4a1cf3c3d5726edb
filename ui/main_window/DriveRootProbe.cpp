#include "ui/main_window/DriveRootProbe.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/FileSystem.h"

namespace ui {
namespace {

struct Answer {
  std::mutex mutex;
  std::condition_variable given;
  bool known = false;
};

}  // namespace

bool DriveRootAnswers(WorkerPlatform platform, const std::string& root,
                      std::chrono::milliseconds wait) {
  auto answer = std::make_shared<Answer>();
  std::thread([answer, platform = std::move(platform), mask = root + "*.*"] {
    // A root that cannot be listed has answered all the same: the search then finds it missing.
    try {
      if (auto listing = platform.fileSystem->FindFirst(mask, platform::NameMatching::Exact)) {
        listing->Next();
      }
    } catch (...) {
    }
    const std::lock_guard lock(answer->mutex);
    answer->known = true;
    answer->given.notify_all();
  }).detach();
  std::unique_lock lock(answer->mutex);
  return answer->given.wait_for(lock, wait, [&] { return answer->known; });
}

}  // namespace ui
