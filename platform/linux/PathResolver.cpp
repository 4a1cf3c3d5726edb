#include "platform/linux/PathResolver.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/CaseFolding.h"
#include "platform/linux/DirectoryReader.h"
#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {
namespace {

constexpr std::size_t MaximumRememberedFolders = 4096;
constexpr int FolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

std::string JoinUnixPath(const std::string& folder, const std::string& name) {
  if (name.empty()) {
    return folder;
  }
  if (folder.empty() || folder.back() == '/') {
    return folder + name;
  }
  return folder + '/' + name;
}

PathResolver::PathResolver(const DriveTable& drives) : m_drives(drives) {}

void PathResolver::SynchroniseWithDrives() {
  if (m_generation == m_drives.Generation()) {
    return;
  }
  m_generation = m_drives.Generation();
  m_roots.clear();
  m_resolvedFolders.clear();
  m_mountedNames.clear();
  for (const std::string& mountPoint : m_drives.MountPoints()) {
    const auto slash = mountPoint.rfind('/');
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
  DriveRoot& root = m_roots[drive.letter];
  if (!root.fd.IsValid() || root.mountPoint != drive.mount.mountPoint) {
    root.mountPoint = drive.mount.mountPoint;
    root.fd.Reset(::open(root.mountPoint.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return root.fd.Get();
}

UniqueFd PathResolver::OpenBelow(const Drive& drive, int rootFd, const std::string& relativePath) {
  if (relativePath.empty()) {
    return UniqueFd(::openat(rootFd, ".", FolderOpenFlags));
  }
  if (m_openat2Refused) {
    return OpenBelowStepByStep(drive, rootFd, relativePath);
  }
  open_how how{};
  how.flags = FolderOpenFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
  UniqueFd fd(
      static_cast<int>(::syscall(SYS_openat2, rootFd, relativePath.c_str(), &how, sizeof how)));
  if (fd.IsValid()) {
    return fd;
  }
  // Older kernels answer ENOSYS; the seccomp filters of container sandboxes answer EPERM, which
  // an open for reading a folder never otherwise gives unless a security module refuses that
  // folder, and then the walk below is refused as well.
  const int error = errno;
  if (error != ENOSYS && error != EPERM) {
    return fd;
  }
  fd = OpenBelowStepByStep(drive, rootFd, relativePath);
  if (error == ENOSYS || fd.IsValid()) {
    m_openat2Refused = true;
  }
  return fd;
}

// What openat2 does with RESOLVE_BENEATH, RESOLVE_NO_SYMLINKS and RESOLVE_NO_XDEV, one name at a
// time: the names come from a DOS path, so none is "." or "..".
UniqueFd PathResolver::OpenBelowStepByStep(const Drive& drive, int rootFd,
                                           const std::string& relativePath) {
  UniqueFd folder(::openat(rootFd, ".", FolderOpenFlags));
  std::string unixFolder = drive.mount.mountPoint;
  std::size_t start = 0;
  while (folder.IsValid() && start < relativePath.size()) {
    const auto slash = relativePath.find('/', start);
    const std::size_t end = slash == std::string::npos ? relativePath.size() : slash;
    const std::string name = relativePath.substr(start, end - start);
    start = end + 1;
    if (name.empty()) {
      continue;
    }
    const auto* mounted = MountedNamesIn(unixFolder);
    if (mounted != nullptr && mounted->count(name) != 0) {
      errno = EXDEV;
      return UniqueFd();
    }
    const int child = ::openat(folder.Get(), name.c_str(), FolderOpenFlags);
    const int error = errno;
    folder.Reset(child);
    errno = error;
    unixFolder = JoinUnixPath(unixFolder, name);
  }
  return folder;
}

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
  UniqueFd listing(::openat(folderFd, ".", FolderOpenFlags));
  if (!listing.IsValid()) {
    return std::nullopt;
  }
  std::optional<std::string> match;
  for (RawEntry& entry : ReadDirectory(listing.Get())) {
    if (!EqualIgnoringCase(UnixNameToDos(entry.name), dosName) || isMounted(entry.name)) {
      continue;
    }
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

UniqueFd PathResolver::OpenChildFolder(int folderFd, const std::string& unixFolder,
                                       const std::string& dosName, NameMatching matching,
                                       std::string* unixName) {
  auto name = FindChildName(folderFd, unixFolder, dosName, matching);
  if (!name) {
    return UniqueFd();
  }
  *unixName = std::move(*name);
  return UniqueFd(::openat(folderFd, unixName->c_str(), FolderOpenFlags));
}

std::optional<ResolvedFolder> PathResolver::OpenFolderExactly(const Drive& drive, int rootFd,
                                                              const DosPath& path) {
  std::string relativePath;
  for (const std::string& component : path.components) {
    const auto unixName = IsPlainName(component) ? component : DosNameToUnix(component);
    if (!unixName) {
      return std::nullopt;
    }
    relativePath = JoinUnixPath(relativePath, *unixName);
  }
  UniqueFd fd = OpenBelow(drive, rootFd, relativePath);
  if (!fd.IsValid()) {
    return std::nullopt;
  }
  return ResolvedFolder{std::move(fd), JoinUnixPath(drive.mount.mountPoint, relativePath), &drive};
}

std::optional<ResolvedFolder> PathResolver::OpenFolder(const DosPath& path, NameMatching matching) {
  SynchroniseWithDrives();
  const Drive* drive = m_drives.Find(path.letter);
  if (drive == nullptr) {
    return std::nullopt;
  }
  const int rootFd = RootFd(*drive);
  if (rootFd < 0) {
    return std::nullopt;
  }
  if (matching == NameMatching::Exact) {
    return OpenFolderExactly(*drive, rootFd, path);
  }
  const std::string& mountPoint = drive->mount.mountPoint;
  const std::size_t depth = path.components.size();

  // The DOS path of each ancestor is a prefix of one text, so remembered folders are looked up
  // without building a string per ancestor. Only a walk that meets folders by case needs it.
  std::string key;
  std::vector<std::size_t> prefixEnds;
  const auto buildPrefixes = [&] {
    if (!prefixEnds.empty()) {
      return;
    }
    key = {path.letter, ':'};
    prefixEnds.push_back(key.size());
    for (const std::string& component : path.components) {
      key += '\\';
      key += component;
      prefixEnds.push_back(key.size());
    }
  };
  std::size_t start = 0;
  std::string relativePath;
  if (!m_resolvedFolders.empty()) {
    buildPrefixes();
    const auto lookUp = [&](std::size_t level) {
      const auto remembered =
          m_resolvedFolders.find(std::string_view(key).substr(0, prefixEnds[level]));
      if (remembered == m_resolvedFolders.end()) {
        return false;
      }
      start = level;
      relativePath = remembered->second;
      m_lastRemembered = remembered->first;
      return true;
    };
    // A walk asks again and again for folders below the same remembered one: it is tried first.
    bool found = false;
    for (std::size_t level = depth; level > 0 && !found; --level) {
      if (prefixEnds[level] == m_lastRemembered.size() &&
          key.compare(0, m_lastRemembered.size(), m_lastRemembered) == 0) {
        found = lookUp(level);
      }
    }
    for (std::size_t level = depth; level > 0 && !found; --level) {
      found = lookUp(level);
    }
  }

  // Most paths name their folders exactly, below the deepest folder found by case: one open.
  std::string candidate = relativePath;
  candidate.reserve(256);
  for (std::size_t index = start; index < depth; ++index) {
    const std::string& component = path.components[index];
    if (!candidate.empty()) {
      candidate += '/';
    }
    if (IsPlainName(component)) {
      candidate += component;
    } else if (const auto unixName = DosNameToUnix(component)) {
      candidate += *unixName;
    } else {
      return std::nullopt;
    }
  }
  UniqueFd fd = OpenBelow(*drive, rootFd, candidate);
  if (fd.IsValid()) {
    return ResolvedFolder{std::move(fd), JoinUnixPath(mountPoint, candidate), drive};
  }
  if (errno != ENOENT && start == 0) {
    return std::nullopt;
  }

  // Some component differs in case from its name on disk, or a remembered folder is gone: walk
  // the components one by one from the remembered folder, or from the root when it fails.
  buildPrefixes();
  if (start > 0) {
    fd = OpenBelow(*drive, rootFd, relativePath);
    if (!fd.IsValid()) {
      m_resolvedFolders.erase(
          m_resolvedFolders.find(std::string_view(key).substr(0, prefixEnds[start])));
      start = 0;
      relativePath.clear();
    }
  }
  if (!fd.IsValid()) {
    fd = OpenBelow(*drive, rootFd, "");
  }
  bool foundByCase = false;
  for (std::size_t index = start; index < depth && fd.IsValid(); ++index) {
    std::string unixName;
    fd = OpenChildFolder(fd.Get(), JoinUnixPath(mountPoint, relativePath), path.components[index],
                         matching, &unixName);
    if (!fd.IsValid()) {
      return std::nullopt;
    }
    relativePath = JoinUnixPath(relativePath, unixName);
    foundByCase = foundByCase || unixName != DosNameToUnix(path.components[index]);
    if (foundByCase) {
      if (m_resolvedFolders.size() >= MaximumRememberedFolders) {
        m_resolvedFolders.clear();
      }
      m_lastRemembered = key.substr(0, prefixEnds[index + 1]);
      m_resolvedFolders.insert_or_assign(m_lastRemembered, relativePath);
    }
  }
  if (!fd.IsValid()) {
    return std::nullopt;
  }
  return ResolvedFolder{std::move(fd), JoinUnixPath(mountPoint, relativePath), drive};
}

std::optional<ResolvedEntry> PathResolver::FindEntry(const DosPath& path, NameMatching matching) {
  return FindLastComponent(path, false, matching);
}

std::optional<ResolvedEntry> PathResolver::FindEntryOrNewName(const DosPath& path,
                                                              NameMatching matching) {
  return FindLastComponent(path, true, matching);
}

std::optional<ResolvedEntry> PathResolver::FindLastComponent(const DosPath& path,
                                                             bool acceptNewName,
                                                             NameMatching matching) {
  if (path.components.empty()) {
    auto folder = OpenFolder(path, matching);
    if (!folder) {
      return std::nullopt;
    }
    return ResolvedEntry{std::move(*folder), std::string()};
  }
  DosPath parentPath{path.letter, {path.components.begin(), path.components.end() - 1}};
  auto parent = OpenFolder(parentPath, matching);
  if (!parent) {
    return std::nullopt;
  }
  bool noMatch = false;
  auto name =
      FindChildName(parent->fd.Get(), parent->unixPath, path.components.back(), matching, &noMatch);
  if (!name && acceptNewName && noMatch) {
    name = DosNameToUnix(path.components.back());
  }
  if (!name) {
    return std::nullopt;
  }
  return ResolvedEntry{std::move(*parent), std::move(*name)};
}

}  // namespace platform::linux_fs
