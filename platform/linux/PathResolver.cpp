/*
 * Resolves DOS paths to open folders by going down from the drive's root one name at a time, each
 * opened relative to its parent. The root and the chain of folders below it stay open between
 * calls, so a later path reopens only what differs. Each request first synchronises with the drive
 * table, which may drop the chain and rebuild the set of mounted names. Symbolic links below the
 * root are not followed, and names where another volume is mounted are refused, so a path stays on
 * its own drive.
 */
#include "platform/linux/PathResolver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/CaseFolding.h"
#include "platform/linux/DirectoryReader.h"
#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {
namespace {

constexpr int FolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folders on the way are only passed through: they need not be readable.
constexpr int ChainOpenFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Most folders opened are then listed: opened for reading, one descriptor serves both.
UniqueFd OpenChainFolder(int parentFd, const std::string& name, bool* readable) {
  // OpenChildFolder recognises a missing name by the ENOENT this leaves in errno. A symbolic link
  // fails with another error, so it never leads to a search for a name in another case.
  UniqueFd fd(::openat(parentFd, name.c_str(), FolderOpenFlags));
  *readable = fd.IsValid();
  // Only a lack of read permission is worth a second try. The descriptor then obtained serves for
  // opening children but not for listing, which is why readable stays false.
  if (!fd.IsValid() && errno == EACCES) {
    fd.Reset(::openat(parentFd, name.c_str(), ChainOpenFlags));
  }
  return fd;
}

}  // namespace

PathResolver::PathResolver(const DriveTable& drives) : m_drives(drives) {}

void PathResolver::LetGo() {
  // Chain and root go together: the chain is recognised by drive letter and descriptor number, and
  // a later open may reuse the number of a closed root. Open descriptors would also keep the
  // volume busy and prevent its unmounting.
  m_chain.Clear();
  m_root = DriveRoot();
}

void PathResolver::SynchroniseWithDrives() {
  // Whoever holds the drive table may read it again later, or never: the mount table tells at
  // once that a volume may be leaving. Asking it costs a system call, which a pass of thousands of
  // calls makes once per interval.
  const auto now = std::chrono::steady_clock::now();
  // With no root open there is nothing to let go of, so the mount table is not polled.
  if (m_root.fd.IsValid() && now - m_lastMountCheck >= FolderChain::CheckInterval) {
    m_lastMountCheck = now;
    if (m_mountChanges.Changed()) {
      LetGo();
    }
  }
  // An unchanged generation means the mounted names still match the drive table; otherwise
  // everything derived from it is rebuilt.
  if (m_generation == m_drives.Generation()) {
    return;
  }
  m_generation = m_drives.Generation();
  LetGo();
  m_mountedNames.clear();
  for (const std::string& mountPoint : m_drives.MountPoints()) {
    const auto slash = mountPoint.rfind('/');
    // "/" has no name within a parent folder and is skipped. "/media/usb" records the name "usb"
    // under its parent.
    if (mountPoint.size() <= 1 || slash == std::string::npos) {
      continue;
    }
    const std::string parent = ParentOf(mountPoint);
    auto folder = std::find_if(m_mountedNames.begin(), m_mountedNames.end(),
                               [&](const auto& known) { return known.first == parent; });
    if (folder == m_mountedNames.end()) {
      folder =
          m_mountedNames.emplace(m_mountedNames.end(), parent, std::unordered_set<std::string>());
    }
    folder->second.insert(mountPoint.substr(slash + 1));
  }
}

// Gives null when nothing is mounted directly in the folder. The pointer refers to the member
// table and holds only until a synchronisation rebuilds it.
const std::unordered_set<std::string>* PathResolver::MountedNamesIn(const std::string& unixFolder) {
  SynchroniseWithDrives();
  for (const auto& [folder, names] : m_mountedNames) {
    if (folder == unixFolder) {
      return &names;
    }
  }
  return nullptr;
}

int PathResolver::RootFd(const Drive& drive) {
  // One root is kept at a time, so going to another drive closes the previous chain. A root that
  // failed to open is tried again at the next call.
  if (!m_root.fd.IsValid() || m_root.letter != drive.letter ||
      m_root.mountPoint != drive.mount.mountPoint) {
    LetGo();
    m_root.letter = drive.letter;
    m_root.mountPoint = drive.mount.mountPoint;
    m_root.fd.Reset(::open(m_root.mountPoint.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return m_root.fd.Get();
}

// Tries the exact name first, which costs one system call, and lists the folder only if that name
// is missing and case may differ. noMatch is set only when the search found no usable name, and
// stays untouched for an unmappable name, another error or an ambiguous match.
std::optional<std::string> PathResolver::FindChildName(int folderFd, const std::string& unixFolder,
                                                       const std::string& dosName,
                                                       NameMatching matching, bool* noMatch) {
  const auto exactName = DosNameToUnix(dosName);
  if (!exactName) {
    return std::nullopt;
  }
  const auto* mounted = MountedNamesIn(unixFolder);
  const auto isMounted = [&](const std::string& name) {
    return mounted != nullptr && mounted->count(name) != 0;
  };
  struct stat status;
  // The entry itself is examined, not its target, so a dangling symbolic link is still found.
  if (::fstatat(folderFd, exactName->c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    if (isMounted(*exactName)) {
      return std::nullopt;
    }
    return exactName;
  }
  if (errno != ENOENT) {
    return std::nullopt;
  }
  if (matching == NameMatching::Exact) {
    if (noMatch != nullptr) {
      *noMatch = true;
    }
    return std::nullopt;
  }
  // folderFd may be a descriptor that only passes through, which cannot be listed. Opening "."
  // gives a readable one with its own position in the directory.
  UniqueFd listing(::openat(folderFd, ".", FolderOpenFlags));
  if (!listing.IsValid()) {
    return std::nullopt;
  }
  std::optional<std::string> match;
  for (RawEntry& entry : ReadDirectory(listing.Get())) {
    // The comparison is between DOS forms, since dosName may hold mapped characters that the name
    // on disk does not.
    if (!EqualIgnoringCase(UnixNameToDos(entry.name), dosName) || isMounted(entry.name)) {
      continue;
    }
    // Two names that differ only in case make the request ambiguous: "readme" with both "Readme"
    // and "README" present finds neither, rather than whichever is listed first.
    if (match) {
      return std::nullopt;
    }
    match = std::move(entry.name);
  }
  if (!match && noMatch != nullptr) {
    *noMatch = true;
  }
  return match;
}

// A walk asks for folders below the one it asked for last, and a deletion for files of one folder
// after another: each opening starts from the deepest folder its path shares with the last one.
const Drive* PathResolver::ReachFolder(const DosPath& path, NameMatching matching,
                                       FolderChain::Check check) {
  SynchroniseWithDrives();
  const Drive* drive = m_drives.Find(path.letter);
  if (drive == nullptr) {
    return nullptr;
  }
  const int rootFd = RootFd(*drive);
  if (rootFd < 0) {
    return nullptr;
  }
  if (!m_chain.IsOn(path.letter, rootFd)) {
    m_chain.Restart(path.letter, rootFd, drive->mount.mountPoint);
  }
  const std::size_t depth = path.components.size();
  const std::size_t shared = m_chain.SharedLevels(path.components, matching == NameMatching::Exact);
  m_chain.KeepCheckedLevels(shared, check);
  // After E:\a\b\c, a request for E:\a\b\d shares two levels and opens only "d". The loop starts
  // from the depth the chain really has after the check, not from the shared count.
  for (std::size_t index = m_chain.Depth(); index < depth; ++index) {
    if (!OpenChildFolder(path.components[index], matching)) {
      return nullptr;
    }
  }
  // Looking up mounted names synchronises again and may clear the chain during the loop, so its
  // depth and descriptor are confirmed before success is reported.
  return m_chain.Depth() == depth && m_chain.DeepestFd() >= 0 ? drive : nullptr;
}

std::optional<ResolvedFolder> PathResolver::OpenFolder(const DosPath& path, NameMatching matching,
                                                       FolderChain::Check check) {
  const Drive* drive = ReachFolder(path, matching, check);
  if (drive == nullptr) {
    return std::nullopt;
  }
  SharedFd fd = m_chain.OpenDeepestForReading();
  if (!fd.IsValid()) {
    return std::nullopt;
  }
  return ResolvedFolder{std::move(fd), m_chain.UnixPath(), drive};
}

std::optional<PathResolver::WalkStart> PathResolver::OpenWalkStart(const DosPath& path) {
  const Drive* drive = ReachFolder(path, NameMatching::Exact, FolderChain::Check::Recent);
  const int fd = drive == nullptr ? -1 : m_chain.DeepestFd();
  if (fd < 0) {
    return std::nullopt;
  }
  // The walk gets a descriptor of its own, so it can go on after the chain has moved elsewhere. It
  // needs no read permission on the folder.
  SharedFd anchor(UniqueFd(::openat(fd, ".", ChainOpenFlags)));
  if (!anchor.IsValid()) {
    return std::nullopt;
  }
  return WalkStart{std::move(anchor), m_chain.UnixPath(), drive};
}

std::vector<std::pair<std::string, std::unordered_set<std::string>>> PathResolver::MountedNames() {
  SynchroniseWithDrives();
  // Returned as a copy, which a later rebuild of the table does not touch.
  return m_mountedNames;
}

bool PathResolver::FolderExists(const DosPath& path, NameMatching matching) {
  return ReachFolder(path, matching, FolderChain::Check::Now) != nullptr;
}

bool PathResolver::OpenChildFolder(const std::string& dosName, NameMatching matching) {
  const int parentFd = m_chain.DeepestFd();
  if (parentFd < 0) {
    return false;
  }
  const std::string& parentPath = m_chain.UnixPath();
  // A plain name is the same in both forms, so the decoding is skipped for it.
  std::optional<std::string> name =
      IsPlainName(dosName) ? std::optional<std::string>(dosName) : DosNameToUnix(dosName);
  if (!name) {
    return false;
  }
  const auto* mounted = MountedNamesIn(parentPath);
  const auto isMounted = [&](const std::string& candidate) {
    return mounted != nullptr && mounted->count(candidate) != 0;
  };
  bool exact = true;
  bool readable = false;
  UniqueFd fd;
  if (!isMounted(*name)) {
    fd = OpenChainFolder(parentFd, *name, &readable);
  }
  if (!fd.IsValid()) {
    if (errno != ENOENT || matching == NameMatching::Exact) {
      return false;
    }
    name = FindChildName(parentFd, parentPath, dosName, matching);
    if (!name || isMounted(*name)) {
      return false;
    }
    // The level is marked as reached through another spelling, because SharedLevels is asked
    // separately for exact requests.
    exact = false;
    fd = OpenChainFolder(parentFd, *name, &readable);
  }
  return m_chain.Push(dosName, std::move(*name), exact, std::move(fd), readable);
}

std::optional<ResolvedEntry> PathResolver::FindEntry(const DosPath& path, NameMatching matching) {
  return FindLastComponent(path, false, matching);
}

std::optional<ResolvedEntry> PathResolver::FindEntryOrNewName(const DosPath& path,
                                                              NameMatching matching) {
  return FindLastComponent(path, true, matching);
}

// Opens the parent folder and only looks up the last name, so the entry may be a file, a link or,
// with acceptNewName, something not there yet.
std::optional<ResolvedEntry> PathResolver::FindLastComponent(const DosPath& path,
                                                             bool acceptNewName,
                                                             NameMatching matching) {
  if (path.components.empty()) {
    auto folder = OpenFolder(path, matching, FolderChain::Check::Now);
    if (!folder) {
      return std::nullopt;
    }
    // A drive's root has no parent on the drive; it is returned as the folder itself with an empty
    // name.
    return ResolvedEntry{std::move(*folder), std::string()};
  }
  DosPath parentPath{path.letter, {path.components.begin(), path.components.end() - 1}};
  auto parent = OpenFolder(parentPath, matching, FolderChain::Check::Now);
  if (!parent) {
    return std::nullopt;
  }
  bool noMatch = false;
  auto name =
      FindChildName(parent->fd.Get(), parent->unixPath, path.components.back(), matching, &noMatch);
  // A new name is accepted only when the search found no match. After an ambiguous match or a
  // failed look-up it is refused, as an entry may already be there.
  if (!name && acceptNewName && noMatch) {
    name = DosNameToUnix(path.components.back());
  }
  if (!name) {
    return std::nullopt;
  }
  return ResolvedEntry{std::move(*parent), std::move(*name)};
}

}  // namespace platform::linux_fs
