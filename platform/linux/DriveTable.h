#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DriveKind.h"
#include "platform/TimeLimitedCalls.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/RootProbes.h"

namespace platform::linux_fs {

struct Drive {
  char letter = 0;   // 'C' to 'Z'
  MountEntry mount;  // the volume's line of the mount table
  DriveKind kind = DriveUnknown;

  bool operator==(const Drive&) const = default;
};

// What the drive table asks of the machine beyond the mount table; tests give their own answers.
struct DriveProbe {
  // Total size of the file system mounted there; nothing when it cannot be queried.
  std::function<std::optional<std::uint64_t>(const std::string& mountPoint)> totalSize;
  // True when the block device (its "major:minor") is removable or sits on usb or mmc.
  std::function<bool(const MountEntry& mount)> isRemovable;
  // False when the mount point cannot be reached.
  std::function<bool(const std::string& mountPoint)> isReachable;
  // Asks a volume that may hang its size and whether its root can be reached, from where a call
  // that never returns holds nothing of the program; without it, totalSize and isReachable are
  // asked on a thread of the program.
  std::function<std::optional<RootAnswer>(const std::string& mountPoint)> hangingRoot;
  // How long a refresh waits for the size and reachability of a volume that may hang.
  std::chrono::milliseconds hangingVolumeWait = HangingCallWait;

  // Asks each volume its size and whether its root can be reached.
  static DriveProbe System();
  // Asks the volumes nothing: every volume of the mount table is a drive, taken as reachable until
  // a look at it says otherwise, and kept even when its size is zero unless its file system
  // never keeps one (ramfs). A volume that does not answer then holds no thread of the program,
  // whatever drive is listed.
  static DriveProbe MountTableText();

  bool AsksVolumes() const { return totalSize && isReachable; }
};

// True for a file system whose answers may never come: a network one, or one that a user-space
// process serves (FUSE) without a block device behind it.
bool CanHang(const MountEntry& mount);

// True when sysfs (its root given, "/sys" on the machine) says that the block device "major:minor"
// is removable or sits on usb or mmc; a partition answers for the disk that holds it.
bool IsRemovableBlockDevice(const std::string& majorMinor, const std::string& sysfsRoot = "/sys");

// The drive letters of the machine: "/" is C:, every other real volume gets a letter from D: on.
// A letter stays with its volume for the life of the table; a new volume takes the lowest free
// letter; past Z: a volume has no letter. A volume is known by its mount point, its device
// number and its file-system type.
class DriveTable {
 public:
  // Reads the mount table at once.
  explicit DriveTable(std::string mountInfoPath = "/proc/self/mountinfo",
                      DriveProbe probe = DriveProbe::System());

  // The drives and mount points another table has, letters included; it reads no mount table
  // and asks no volume, and a refresh changes nothing.
  DriveTable(std::vector<Drive> drives, std::vector<std::string> mountPoints);

  // Reads the mount table again; true when the drives changed (added, removed or remounted). A
  // volume that may hang and did not answer in time has no root directory until a later refresh
  // finds its answer.
  bool Refresh();

  // True while a volume's answer is missing: a refresh may then change the drives even though
  // the mount table stayed the same.
  bool AwaitsAnswers() const { return m_awaitsAnswers; }

  // Builds the drives from mount-table text, as Refresh does from the file.
  bool RefreshFromText(const std::string& mountInfo);

  DriveMask Mask() const;
  const std::vector<Drive>& Drives() const { return m_drives; }
  const Drive* Find(char letter) const;

  // The drive whose volume holds the absolute Unix path (the longest mount point that is a
  // prefix of it), and the path's remainder below that mount point ("" for the root itself).
  // The remainder is relative ("home/user"). Null when the volume holding the path has no letter
  // (a left-out mount such as /proc, or a volume past Z:).
  const Drive* DriveOfUnixPath(const std::string& unixPath, std::string* remainder) const;

  // Every mount point of the mount table but "/", sorted: folders that listings leave out.
  const std::vector<std::string>& MountPoints() const { return m_mountPoints; }

  // Grows by one each time a refresh changes the drives or the mount points, so that users can drop
  // what they derived from it.
  std::uint64_t Generation() const { return m_generation; }

 private:
  struct HangingVolumeAnswer {
    std::optional<std::uint64_t> size;
    bool reachable = false;
  };

  // The drives of the visible mounts, each with its letter: the one it had, or a free one.
  std::vector<Drive> ProbedDrives(std::vector<MountEntry> mounts, bool& awaitsAnswers);
  // Whether the volume's root can be reached; nothing for a volume left out (no size, or zero).
  // A volume that may hang and has not answered yet is shown unreachable and sets awaitsAnswers.
  std::optional<bool> Reachability(const MountEntry& mount, bool isRoot, bool& awaitsAnswers);
  // The letter the volume had before this refresh; 0 for a new one.
  char KnownLetter(const MountEntry& mount) const;
  // Takes the new drives and mount points; true when the drives changed.
  bool Replace(std::vector<Drive> drives, std::vector<std::string> mountPoints);

  std::string m_mountInfoPath;
  DriveProbe m_probe;
  std::vector<Drive> m_drives;  // in letter order
  std::vector<std::string> m_mountPoints;
  std::string m_lastText;
  std::uint64_t m_generation = 0;
  bool m_awaitsAnswers = false;
  TimeLimitedCalls m_hangingCalls;
};

}  // namespace platform::linux_fs
