#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DriveKind.h"
#include "platform/linux/MountTable.h"

namespace platform::linux_fs {

struct Drive {
  char letter = 0;              // 'C' to 'Z'
  MountEntry mount;             // the volume's line of the mount table
  DriveKind kind = DriveUnknown;
};

// What the drive table asks of the machine beyond the mount table; tests give their own answers.
struct DriveProbe {
  // Total size of the file system mounted there; nothing when it cannot be queried.
  std::function<std::optional<std::uint64_t>(const std::string& mountPoint)> totalSize;
  // True when the block device (its "major:minor") is removable or sits on usb or mmc.
  std::function<bool(const MountEntry& mount)> isRemovable;
  // False when the mount point cannot be reached.
  std::function<bool(const std::string& mountPoint)> isReachable;

  static DriveProbe System();
};

// The drive letters of the machine: "/" is C:, every other real volume gets a letter from D: on.
// A letter stays with its volume for the life of the table; a new volume takes the lowest free
// letter; past Z: a volume has no letter.
class DriveTable {
 public:
  explicit DriveTable(std::string mountInfoPath = "/proc/self/mountinfo",
                      DriveProbe probe = DriveProbe::System());

  // Reads the mount table again; true when the drives changed (added, removed or remounted).
  bool Refresh();

  // Builds the drives from mount-table text, as Refresh does from the file.
  bool RefreshFromText(const std::string& mountInfo);

  DriveMask Mask() const;
  const std::vector<Drive>& Drives() const { return m_drives; }
  const Drive* Find(char letter) const;

  // The drive whose volume holds the absolute Unix path (the longest mount point that is a
  // prefix of it), and the path's remainder below that mount point ("" for the root itself).
  const Drive* DriveOfUnixPath(const std::string& unixPath, std::string* remainder) const;

  // Every mount point of the mount table but "/": folders that listings leave out.
  const std::vector<std::string>& MountPoints() const { return m_mountPoints; }

 private:
  std::string m_mountInfoPath;
  DriveProbe m_probe;
  std::vector<Drive> m_drives;  // in letter order
  std::vector<std::string> m_mountPoints;
  std::string m_lastText;
};

}  // namespace platform::linux_fs
