#pragma once

#include <string>

#include "platform/TimeLimitedCalls.h"
#include "ui/main_window/WorkerPlatform.h"

namespace ui {

// True when the root of the drive ("D:\") lists its first entry within the calls' limit. The
// listing runs through a platform given to it alone, so that a drive whose server went away holds
// that listing's thread and nothing else.
bool DriveRootAnswers(platform::TimeLimitedCalls& calls, WorkerPlatform platform,
                      const std::string& root);

}  // namespace ui
