#pragma once

#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"

namespace cli {

// The roots of the drives --all-drives searches, as the window offers them by default: unknown,
// fixed and RAM disks, removable and network ones only when asked. Only those drives are asked
// anything, all at once and for a limited time: one whose root does not answer in time (a network
// or user-space server gone silent) or cannot be entered is left out and named on standard
// error, since searching it could block the walk for good; one without a size is no volume the
// window shows.
std::vector<std::string> AllDriveRoots(const platform::linux_fs::DriveTable& drives,
                                       const CommandLine& line);

// Prints the drive table, one drive a line: letter, kind number, label, serial, Unix root. A drive
// whose root does not answer in time, or cannot be entered, has no root directory (kind 1).
void PrintDrives(const platform::linux_fs::DriveTable& drives,
                 platform::linux_fs::LinuxFileSystem& fileSystem);

}  // namespace cli
