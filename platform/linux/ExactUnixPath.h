#pragma once

#include <optional>
#include <string>

#include "platform/linux/DriveTable.h"

namespace platform::linux_fs {

// The Unix path of a DOS path whose every name is written exactly as the disk stores it, as a
// walk gives them: from the text alone, the inverse of the DOS path a Unix path is shown by. No
// volume is asked, so the path of a file on a share whose server went away comes at once.
// Nothing when no drive has the letter or a name maps to no Unix name.
std::optional<std::string> ExactUnixPath(const DriveTable& drives, const std::string& dosPath);

}  // namespace platform::linux_fs
