#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::linux_fs {

// One line of /proc/self/mountinfo, escapes decoded.
struct MountEntry {
  int mountId = 0;
  int parentId = 0;
  std::string majorMinor;      // "8:1"
  std::string root;            // the mount's root within its file system
  std::string mountPoint;      // "/media/usb"
  std::string fileSystemType;  // "vfat", "fuse.sshfs"
  std::string source;          // "/dev/sdb1"
  std::string superOptions;

  bool operator==(const MountEntry&) const = default;
};

// Parses mountinfo text; a line that does not parse is skipped.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// The whole text of a mount table file; nothing when it cannot be read.
std::optional<std::string> ReadMountInfo(const std::string& path);

}  // namespace platform::linux_fs
