/*
 * Turns mount-table text into lettered drives and finds the drive that holds a Unix path. A
 * refresh parses the text, keeps the topmost mount of each mount point, drops pseudo file systems,
 * asks the remaining volumes whether they answer, and sorts them into kinds. Volumes found in the
 * previous drive list keep their letters before new ones get free letters, so the old list has to
 * stay in place until the new one is complete. The generation number tells users when drives or
 * mount points were replaced.
 */
#include "platform/linux/DriveTable.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "platform/TextTools.h"

namespace platform::linux_fs {
namespace {

// Compared by exact type. tmpfs is not among them: outside /proc, /sys and /dev it can become a
// RAM disk.
constexpr std::array<std::string_view, 21> PseudoFileSystems = {
    "proc",     "sysfs",     "cgroup",      "cgroup2", "devpts", "devtmpfs", "mqueue",
    "debugfs",  "tracefs",   "securityfs",  "pstore",  "bpf",    "autofs",   "fusectl",
    "configfs", "hugetlbfs", "binfmt_misc", "rootfs",  "nsfs",   "efivarfs", "rpc_pipefs"};

constexpr std::array<std::string_view, 14> RemoteFileSystems = {
    "afs", "ceph", "cifs",  "smb3",      "smbfs",  "ncp",   "ncpfs",
    "nfs", "nfs4", "ocfs2", "glusterfs", "lustre", "davfs", "sshfs"};

constexpr std::string_view FusePrefix = "fuse.";

template <std::size_t Size>
bool Contains(const std::array<std::string_view, Size>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// True when the path is the folder itself or lies below it, compared by whole components.
bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  // The general test below fails for "/": with "/home" it would look for a slash at index 1 and
  // find "h".
  if (folder == "/") {
    return !path.empty() && path.front() == '/';
  }
  // The character after the prefix must be a slash, so "/development" is not below "/dev". An
  // equal prefix that is not the whole path guarantees that the index exists.
  return path.substr(0, folder.size()) == folder &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

// The path tests also drop ordinary types mounted there, such as a tmpfs on /dev/shm. The caller
// exempts "/" from this check.
bool IsLeftOut(const MountEntry& mount) {
  return Contains(PseudoFileSystems, mount.fileSystemType) ||
         IsAtOrBelow(mount.mountPoint, "/proc") || IsAtOrBelow(mount.mountPoint, "/sys") ||
         IsAtOrBelow(mount.mountPoint, "/dev");
}

bool IsOpticalDevice(const std::string& source) {
  const std::string_view devicePrefix = "/dev/";
  if (source.rfind(devicePrefix, 0) != 0) {
    return false;
  }
  // For "/dev/sr0" the name is "sr0"; a bare "sr" with nothing behind it does not count.
  const std::string_view name = std::string_view(source).substr(source.rfind('/') + 1);
  return name.size() > 2 && name.substr(0, 2) == "sr";
}

// The dot in the prefix keeps "fuseblk" out, so such a volume is handled like one on a block
// device.
bool IsUserSpace(const std::string& type) {
  return type == "fuse" || type.rfind(FusePrefix, 0) == 0;
}

bool IsRemote(const std::string& type) {
  const std::string_view baseType =
      type.rfind(FusePrefix, 0) == 0 ? std::string_view(type).substr(FusePrefix.size()) : type;
  return Contains(RemoteFileSystems, baseType);
}

// The order of the tests decides. Unreachable wins over the type, and remote comes before
// user-space, so "fuse.sshfs" is DriveRemote and not DriveUnknown. The device probe comes last,
// for volumes no earlier test has settled.
DriveKind KindOf(const MountEntry& mount, bool reachable, const DriveProbe& probe) {
  if (!reachable) {
    return DriveNoRootDirectory;
  }
  const std::string& type = mount.fileSystemType;
  if (IsOpticalDevice(mount.source) || type == "iso9660" || type == "udf") {
    return DriveCdRom;
  }
  const bool isFuse = IsUserSpace(type);
  if (IsRemote(type)) {
    return DriveRemote;
  }
  if (type == "tmpfs" || type == "ramfs") {
    return DriveRamDisk;
  }
  // A user-space file system that is neither a known network one nor backed by a block device
  // ("fuseblk", as ntfs-3g mounts) may be anything: an archive, a cloud store, an encrypted folder.
  if (isFuse) {
    return DriveUnknown;
  }
  return probe.isRemovable(mount) ? DriveRemovable : DriveFixed;
}

// The order in which new volumes receive their letters.
int LetterGroup(DriveKind kind) {
  switch (kind) {
    case DriveFixed:
      return 0;
    case DriveRamDisk:
      return 1;
    case DriveRemovable:
      return 2;
    case DriveCdRom:
      return 3;
    case DriveRemote:
      return 4;
    case DriveUnknown:
      return 5;
    // DriveNoRootDirectory lands here, so a new volume that cannot be reached, or has not answered
    // yet, picks its letter after the others.
    default:
      return 6;
  }
}

bool IsSameVolume(const MountEntry& left, const MountEntry& right) {
  return left.mountPoint == right.mountPoint && left.majorMinor == right.majorMinor &&
         left.fileSystemType == right.fileSystemType;
}

// Over-mounts hide what lies beneath them: for each mount point only its last line counts.
std::vector<MountEntry> VisibleMounts(std::vector<MountEntry> entries) {
  std::vector<MountEntry> visible;
  std::unordered_set<std::string> seen;
  // Walking backwards meets the last line of a mount point first, and the set turns down the
  // earlier ones. The result is in reverse table order, which does no harm because GiveFreeLetters
  // sorts the drives.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (seen.insert(entry->mountPoint).second) {
      visible.push_back(std::move(*entry));
    }
  }
  return visible;
}

// Works on the full table, so left-out mounts such as /proc are included; DriveOfUnixPath needs
// them. Over-mounts repeat a mount point, hence the sort and unique.
std::vector<std::string> MountPointsButRoot(const std::vector<MountEntry>& entries) {
  std::vector<std::string> mountPoints;
  for (const MountEntry& entry : entries) {
    if (entry.mountPoint != "/") {
      mountPoints.push_back(entry.mountPoint);
    }
  }
  std::sort(mountPoints.begin(), mountPoints.end());
  mountPoints.erase(std::unique(mountPoints.begin(), mountPoints.end()), mountPoints.end());
  return mountPoints;
}

// Gives the volumes waiting for a letter the free ones from D: on, fixed volumes first (see
// LetterGroup), and leaves the drives in letter order. Past Z: a volume gets none.
void GiveFreeLetters(std::vector<Drive>& present, std::vector<Drive> waiting) {
  // Within a group the mount point decides, so the letters do not depend on the order of the mount
  // table.
  std::sort(waiting.begin(), waiting.end(), [](const Drive& left, const Drive& right) {
    return std::forward_as_tuple(LetterGroup(left.kind), left.mount.mountPoint) <
           std::forward_as_tuple(LetterGroup(right.kind), right.mount.mountPoint);
  });
  // Bit 0 stands for A:, so C: is bit 2.
  DriveMask taken = 0;
  for (const Drive& drive : present) {
    taken |= DriveMask{1} << (drive.letter - 'A');
  }
  char letter = 'D';
  for (Drive& drive : waiting) {
    // The letter only moves forward. With C:, D: and F: taken, the first two waiting volumes get
    // E: and G:.
    while (letter <= 'Z' && (taken & (DriveMask{1} << (letter - 'A'))) != 0) {
      ++letter;
    }
    if (letter > 'Z') {
      break;
    }
    drive.letter = letter++;
    present.push_back(std::move(drive));
  }
  std::sort(present.begin(), present.end(),
            [](const Drive& left, const Drive& right) { return left.letter < right.letter; });
}

}  // namespace

bool CanHang(const MountEntry& mount) {
  return IsRemote(mount.fileSystemType) || IsUserSpace(mount.fileSystemType);
}

// m_hangingCalls is built from m_probe, so m_probe must stay declared before it in the class.
// Refresh runs in the body, when the members it uses exist.
DriveTable::DriveTable(std::string mountInfoPath, DriveProbe probe)
    : m_mountInfoPath(std::move(mountInfoPath)),
      m_probe(std::move(probe)),
      m_hangingCalls(m_probe.hangingVolumeWait) {
  Refresh();
}

// The mount-table path stays empty, which is what makes Refresh return at once for such a table.
DriveTable::DriveTable(std::vector<Drive> drives, std::vector<std::string> mountPoints)
    : m_probe(DriveProbe::MountTableText()),
      m_drives(std::move(drives)),
      m_mountPoints(std::move(mountPoints)),
      m_hangingCalls(m_probe.hangingVolumeWait) {}

bool DriveTable::Refresh() {
  if (m_mountInfoPath.empty()) {
    return false;
  }
  std::optional<std::string> text = ReadMountInfo(m_mountInfoPath);
  // An unreadable table tells nothing new; a table read before stays as it was.
  if (!text || (!m_lastText.empty() && *text == m_lastText && !m_awaitsAnswers)) {
    return false;
  }
  return RefreshFromText(*text);
}

bool DriveTable::RefreshFromText(const std::string& mountInfo) {
  std::vector<MountEntry> entries = ParseMountInfo(mountInfo);
  // The mount points must be collected before the entries are moved into VisibleMounts.
  std::vector<std::string> mountPoints = MountPointsButRoot(entries);
  bool awaitsAnswers = false;
  std::vector<Drive> drives = ProbedDrives(VisibleMounts(std::move(entries)), awaitsAnswers);
  m_lastText = mountInfo;
  m_awaitsAnswers = awaitsAnswers;
  return Replace(std::move(drives), std::move(mountPoints));
}

std::vector<Drive> DriveTable::ProbedDrives(std::vector<MountEntry> mounts, bool& awaitsAnswers) {
  std::vector<Drive> present;
  std::vector<Drive> waiting;  // volumes without a letter yet
  for (MountEntry& mount : mounts) {
    const bool isRoot = mount.mountPoint == "/";
    // The root skips this test, so it stays C: whatever its file system type.
    if (!isRoot && IsLeftOut(mount)) {
      continue;
    }
    const std::optional<bool> reachable = Reachability(mount, isRoot, awaitsAnswers);
    if (!reachable) {
      continue;
    }
    Drive drive;
    // Kind and letter are worked out before the mount is moved into the drive, since both read it.
    drive.kind = KindOf(mount, *reachable, m_probe);
    drive.letter = isRoot ? 'C' : KnownLetter(mount);
    drive.mount = std::move(mount);
    (drive.letter != 0 ? present : waiting).push_back(std::move(drive));
  }
  GiveFreeLetters(present, std::move(waiting));
  return present;
}

std::optional<bool> DriveTable::Reachability(const MountEntry& mount, bool isRoot,
                                             bool& awaitsAnswers) {
  if (!m_probe.AsksVolumes()) {
    // Unasked, a volume's size is known to be zero only where its file system keeps none.
    if (mount.fileSystemType == "ramfs") {
      return std::nullopt;
    }
    return true;
  }
  if (!isRoot && CanHang(mount)) {
    // The lambda holds its own copies of the probe and the mount point, because the call may still
    // be running after this refresh has stopped waiting.
    const auto answer = m_hangingCalls.Ask<
        HangingVolumeAnswer>(MountKey(mount), [probe = m_probe, mountPoint = mount.mountPoint] {
      if (probe.hangingRoot) {
        const std::optional<RootAnswer> root = probe.hangingRoot(mountPoint);
        return HangingVolumeAnswer{root ? root->totalSize : std::nullopt, root && root->reachable};
      }
      return HangingVolumeAnswer{probe.totalSize(mountPoint), probe.isReachable(mountPoint)};
    });
    // Until it answers, a silent volume is shown but cannot be opened.
    awaitsAnswers = awaitsAnswers || !answer;
    // No answer yet and an answer without a size differ: the first keeps the volume listed as
    // unreachable, the second leaves it out.
    if (answer && (!answer->size || *answer->size == 0)) {
      return std::nullopt;
    }
    return answer && answer->reachable;
  }
  // The root is not asked for its size, so C: is listed even if that would be zero or unknown.
  if (!isRoot) {
    const std::optional<std::uint64_t> size = m_probe.totalSize(mount.mountPoint);
    if (!size || *size == 0) {
      return std::nullopt;
    }
  }
  return m_probe.isReachable(mount.mountPoint);
}

// m_drives still holds the previous refresh's drives here, as Replace runs after probing.
char DriveTable::KnownLetter(const MountEntry& mount) const {
  const auto known = std::find_if(m_drives.begin(), m_drives.end(),
                                  [&](const Drive& old) { return IsSameVolume(old.mount, mount); });
  return known != m_drives.end() ? known->letter : 0;
}

bool DriveTable::Replace(std::vector<Drive> drives, std::vector<std::string> mountPoints) {
  const bool drivesChanged = drives != m_drives;
  // Callers hold pointers into the table: it is replaced only when something changed.
  if (drivesChanged) {
    m_drives = std::move(drives);
  }
  // A change in the mount points alone, such as a new mount below /proc, raises the generation but
  // still returns false.
  if (drivesChanged || mountPoints != m_mountPoints) {
    m_mountPoints = std::move(mountPoints);
    ++m_generation;
  }
  return drivesChanged;
}

DriveMask DriveTable::Mask() const {
  DriveMask mask = 0;
  for (const Drive& drive : m_drives) {
    mask |= DriveMask{1} << (drive.letter - 'A');
  }
  return mask;
}

// The pointer leads into m_drives and holds until a refresh replaces the drives.
const Drive* DriveTable::Find(char letter) const {
  letter = AsciiUpper(letter);
  const auto found = std::find_if(m_drives.begin(), m_drives.end(),
                                  [letter](const Drive& drive) { return drive.letter == letter; });
  return found == m_drives.end() ? nullptr : &*found;
}

const Drive* DriveTable::DriveOfUnixPath(const std::string& unixPath,
                                         std::string* remainder) const {
  if (unixPath.empty() || unixPath.front() != '/') {
    return nullptr;
  }
  // The volume that holds the path is the one of the longest mount point above it, letter or not.
  std::string_view holder = "/";
  for (const std::string& mountPoint : m_mountPoints) {
    if (mountPoint.size() > holder.size() && IsAtOrBelow(unixPath, mountPoint)) {
      holder = mountPoint;
    }
  }
  // There is no falling back to a shorter mount point: a path below /proc has /proc as its holder,
  // finds no drive and gives null instead of C:.
  const auto drive = std::find_if(m_drives.begin(), m_drives.end(), [&](const Drive& candidate) {
    return candidate.mount.mountPoint == holder;
  });
  if (drive == m_drives.end()) {
    return nullptr;
  }
  if (remainder != nullptr) {
    // With holder "/media/usb", "/media/usb/a/" leaves "a". For "/" nothing is cut, and the loop
    // below removes the leading slash.
    std::string_view rest = std::string_view(unixPath).substr(holder == "/" ? 0 : holder.size());
    while (!rest.empty() && rest.front() == '/') {
      rest.remove_prefix(1);
    }
    while (!rest.empty() && rest.back() == '/') {
      rest.remove_suffix(1);
    }
    *remainder = std::string(rest);
  }
  return &*drive;
}

}  // namespace platform::linux_fs
