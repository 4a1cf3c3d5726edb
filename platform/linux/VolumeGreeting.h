#pragma once

#include <string>

#include "platform/linux/DriveTable.h"

namespace platform::linux_fs {

// The first message to a volume server: the drives and mount points as the program knows them,
// so that the server's DOS paths are the program's, and the home trash the program uses.
std::string WriteGreeting(const DriveTable& drives, const std::string& homeTrash);

struct Greeting {
  DriveTable drives;
  std::string homeTrash;
};

// Raises std::runtime_error for a message that is not a greeting.
Greeting ReadGreeting(const std::string& greeting);

}  // namespace platform::linux_fs
