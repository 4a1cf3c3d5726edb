#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/UniqueFd.h"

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

// A text that names the mount itself while it lasts: another mount at the same place, even of
// the same device, has another.
std::string MountKey(const MountEntry& mount);

// Parses mountinfo text; a line that does not parse is skipped.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// The whole text of a mount table file; nothing when it cannot be read.
std::optional<std::string> ReadMountInfo(const std::string& path);

// Tells, at no more cost than a poll that does not wait, whether the mount table changed: the
// kernel flags each open mount table file once per change.
class MountTableChanges {
 public:
  explicit MountTableChanges(const std::string& mountInfoPath = "/proc/self/mountinfo");

  // True when the table changed since the last call, or since opening for the first. Always
  // false when the table could not be opened.
  bool Changed();

 private:
  UniqueFd m_mountTable;
};

}  // namespace platform::linux_fs
