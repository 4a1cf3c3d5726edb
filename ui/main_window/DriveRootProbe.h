#pragma once

#include <chrono>
#include <string>

#include "ui/main_window/WorkerPlatform.h"

namespace ui {

// How long a search waits for a drive's root to answer before it leaves the drive out, the limit
// the volume probes use.
inline constexpr std::chrono::milliseconds DriveRootWait{1500};

// True when the root of the drive ("D:\") lists its first entry within `wait`. The listing runs
// on a thread of its own, through a platform given to it alone, so that a drive whose server went
// away holds that thread and nothing else.
bool DriveRootAnswers(WorkerPlatform platform, const std::string& root,
                      std::chrono::milliseconds wait = DriveRootWait);

}  // namespace ui
