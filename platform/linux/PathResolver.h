#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/linux/DosPath.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/FolderChain.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/UniqueFd.h"
#include "platform/linux/UnixPath.h"

namespace platform::linux_fs {

// An open folder found from a DOS path.
struct ResolvedFolder {
  SharedFd fd;           // readable directory descriptor, perhaps shared with the resolver
  std::string unixPath;  // absolute, for messages and for the mount-point check
  const Drive* drive = nullptr;
};

// The last component of a DOS path, found in its folder; the root of a drive has no name.
struct ResolvedEntry {
  ResolvedFolder parent;
  std::string name;  // exact Unix name in the parent; empty for a drive's root
};

// Finds the Unix file behind a DOS path. Each component is taken by its exact name first, else
// (unless only exact names are asked for) by the one entry equal to it case-insensitively; two
// or more such entries mean "not found". Symbolic links are never followed and mount points of
// other volumes are never entered. The folders of the last path opened stay open, with the root
// of their drive and no other, so that the next path opens only what it does not share with it,
// until the caller lets go of them or the mount table changes (seen within FolderChain's check
// interval): a volume that leaves is never kept busy.
class PathResolver {
 public:
  explicit PathResolver(const DriveTable& drives);

  // A listing may take folders of its path checked a moment ago as they are; a single question
  // about one folder checks them all.
  std::optional<ResolvedFolder> OpenFolder(const DosPath& path, NameMatching matching,
                                           FolderChain::Check check = FolderChain::Check::Recent);
  std::optional<ResolvedEntry> FindEntry(const DosPath& path, NameMatching matching);

  // True when the path names a folder, whether or not it may be read, as a folder that refuses
  // reading still exists.
  bool FolderExists(const DosPath& path, NameMatching matching);

  // As FindEntry, but a last component that names nothing yet is taken by its exact name, so
  // that a file can be created there; a name two entries match regardless of case still fails.
  std::optional<ResolvedEntry> FindEntryOrNewName(const DosPath& path, NameMatching matching);

  // Where a walk of the folder begins: a descriptor that lists nothing yet (O_PATH), so that the
  // first listing, like every other, may be read on another thread.
  struct WalkStart {
    SharedFd anchor;
    std::string unixPath;
    const Drive* drive = nullptr;
  };
  std::optional<WalkStart> OpenWalkStart(const DosPath& path);

  // Every folder holding a mount point of another volume, by Unix path, with those names.
  std::vector<std::pair<std::string, std::unordered_set<std::string>>> MountedNames();

  // Names of the folder's entries that are mount points of other volumes.
  const std::unordered_set<std::string>* MountedNamesIn(const std::string& unixFolder);

  // Closes every folder held, so that no volume is kept busy; the next path is opened from its
  // drive's root.
  void LetGo();

 private:
  struct DriveRoot {
    char letter = 0;
    std::string mountPoint;
    UniqueFd fd;
  };

  void SynchroniseWithDrives();
  // Opens the folders of the path (they need not be readable); its drive, or null when some folder
  // on the path is not found.
  const Drive* ReachFolder(const DosPath& path, NameMatching matching, FolderChain::Check check);
  int RootFd(const Drive& drive);
  bool OpenChildFolder(const std::string& dosName, NameMatching matching);
  std::optional<std::string> FindChildName(int folderFd, const std::string& unixFolder,
                                           const std::string& dosName, NameMatching matching,
                                           bool* noMatch = nullptr);
  std::optional<ResolvedEntry> FindLastComponent(const DosPath& path, bool acceptNewName,
                                                 NameMatching matching);

  const DriveTable& m_drives;
  std::uint64_t m_generation = ~std::uint64_t{0};
  MountTableChanges m_mountChanges;
  std::chrono::steady_clock::time_point m_lastMountCheck;
  DriveRoot m_root;
  // Few folders hold mount points, so a short list beats hashing every folder's path.
  std::vector<std::pair<std::string, std::unordered_set<std::string>>> m_mountedNames;
  FolderChain m_chain;
};

}  // namespace platform::linux_fs
