#include "ui/main_window/DriveRootProbe.h"

#include "platform/FileSystem.h"

namespace ui {

bool DriveRootAnswers(platform::TimeLimitedCalls& calls, WorkerPlatform platform,
                      const std::string& root) {
  return calls
      .Ask<bool>("root " + root,
                 [platform = std::move(platform), mask = root + "*.*"] {
                   // A root that cannot be listed has answered all the same: the search then
                   // finds it missing.
                   try {
                     if (auto listing =
                             platform.fileSystem->FindFirst(mask, platform::NameMatching::Exact)) {
                       listing->Next();
                     }
                   } catch (...) {
                   }
                   return true;
                 })
      .has_value();
}

}  // namespace ui
