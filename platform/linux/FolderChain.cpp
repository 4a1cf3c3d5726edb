#include "platform/linux/FolderChain.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>

namespace platform::linux_fs {
namespace {

constexpr int LevelOpenFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int ReadOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool SameFolder(const struct stat& status, const FolderChain::Level& level) {
  return S_ISDIR(status.st_mode) && status.st_dev == level.device && status.st_ino == level.inode;
}

}  // namespace

void FolderChain::Restart(char letter, int rootFd, const std::string& mountPoint) {
  struct rlimit limit;
  m_maximumOpenLevels = UnlimitedOpenLevels;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    m_maximumOpenLevels = std::max<std::size_t>(MinimumOpenLevels, limit.rlim_cur / 4);
  }
  m_letter = letter;
  m_rootFd = rootFd;
  m_levels.clear();
  m_firstOpenLevel = 0;
  m_dosText.clear();
  m_unixPath = mountPoint;
  m_rootPathEnd = mountPoint.size();
}

void FolderChain::Clear() {
  Restart(0, -1, std::string());
}

int FolderChain::ParentFd(std::size_t index) const {
  return index == 0 ? m_rootFd : m_levels[index - 1].fd.Get();
}

bool FolderChain::IsUnchanged(std::size_t index, Check check,
                              std::chrono::steady_clock::time_point now) {
  Level& level = m_levels[index];
  if (check == Check::Recent && now - level.checked < CheckInterval) {
    return true;
  }
  const int parentFd = ParentFd(index);
  struct stat status;
  if (parentFd < 0 || !level.fd.IsValid() ||
      ::fstatat(parentFd, level.unixName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameFolder(status, level)) {
    return false;
  }
  level.checked = now;
  return true;
}

void FolderChain::Truncate(std::size_t depth) {
  if (depth >= m_levels.size()) {
    return;
  }
  m_levels.resize(depth);
  m_firstOpenLevel = std::min(m_firstOpenLevel, depth);
  m_dosText.resize(depth == 0 ? 0 : m_levels.back().dosEnd);
  m_unixPath.resize(depth == 0 ? m_rootPathEnd : m_levels.back().pathEnd);
}

// Deep paths share long beginnings: one comparison of two texts, rather than one per name.
std::size_t FolderChain::SharedLevels(const std::vector<std::string>& components, bool exactOnly) {
  m_askedText.clear();
  for (const std::string& component : components) {
    m_askedText += component;
    m_askedText += '\\';
  }
  const std::size_t common =
      std::mismatch(m_askedText.begin(),
                    m_askedText.begin() + std::min(m_askedText.size(), m_dosText.size()),
                    m_dosText.begin())
          .first -
      m_askedText.begin();
  std::size_t shared = 0;
  while (shared < m_levels.size() && m_levels[shared].dosEnd <= common &&
         (!exactOnly || m_levels[shared].exact)) {
    ++shared;
  }
  return shared;
}

void FolderChain::KeepCheckedLevels(std::size_t depth, Check check) {
  Truncate(depth);
  const auto now = std::chrono::steady_clock::now();
  for (std::size_t index = 0; index < m_levels.size(); ++index) {
    if (IsUnchanged(index, check, now)) {
      continue;
    }
    // A folder whose descriptor (or its parent's) was let go is checked by opening it again.
    if (!m_levels[index].fd.IsValid() || ParentFd(index) < 0) {
      ReopenFromRoot();
    } else {
      Truncate(index);
    }
    return;
  }
}

// Walks the chain again from the root, one name at a time, holding open only the descriptors the
// chain keeps, and cuts it at the first folder that is no longer the one it held.
void FolderChain::ReopenFromRoot() {
  const std::size_t keepFrom =
      m_levels.size() > m_maximumOpenLevels ? m_levels.size() - m_maximumOpenLevels : 0;
  UniqueFd walking;
  bool changed = false;
  for (std::size_t index = 0; index < m_levels.size() && !changed; ++index) {
    const int parentFd = index == 0                         ? m_rootFd
                         : m_levels[index - 1].fd.IsValid() ? m_levels[index - 1].fd.Get()
                                                            : walking.Get();
    Level& level = m_levels[index];
    UniqueFd fd(::openat(parentFd, level.unixName.c_str(), LevelOpenFlags));
    struct stat status;
    if (!fd.IsValid() || ::fstat(fd.Get(), &status) != 0 || !SameFolder(status, level)) {
      Truncate(index);
      changed = true;
      continue;
    }
    level.checked = std::chrono::steady_clock::now();
    if (index >= keepFrom) {
      level.fd = SharedFd(std::move(fd));
      level.readable = false;
    } else {
      level.fd.Reset();
      walking = std::move(fd);
    }
  }
  m_firstOpenLevel = std::min(keepFrom, m_levels.size());
  // Cut above the descriptors it meant to keep, the chain holds its deepest folder closed.
  if (changed && !m_levels.empty() && !m_levels.back().fd.IsValid()) {
    ReopenFromRoot();
  }
}

int FolderChain::DeepestFd() {
  if (m_levels.empty()) {
    return m_rootFd;
  }
  if (!m_levels.back().fd.IsValid()) {
    ReopenFromRoot();
    if (m_levels.empty()) {
      return m_rootFd;
    }
  }
  return m_levels.back().fd.Get();
}

// A walk lists each folder it opens: the descriptor the chain holds serves, shared, instead of a
// second opening of the same folder. Every listing reads its folder to the end as it begins, so a
// shared position only needs taking back to the start.
SharedFd FolderChain::OpenDeepestForReading() {
  const int deepestFd = DeepestFd();
  if (deepestFd < 0) {
    return SharedFd();
  }
  if (!m_levels.empty() && m_levels.back().readable) {
    Level& deepest = m_levels.back();
    if (!deepest.handedOut || ::lseek(deepestFd, 0, SEEK_SET) == 0) {
      deepest.handedOut = true;
      return deepest.fd;
    }
  }
  return SharedFd(UniqueFd(::openat(deepestFd, ".", ReadOpenFlags)));
}

bool FolderChain::Push(std::string dosName, std::string unixName, bool exact, UniqueFd fd,
                       bool readable) {
  struct stat status;
  if (!fd.IsValid() || ::fstat(fd.Get(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return false;
  }
  if (m_unixPath.empty() || m_unixPath.back() != '/') {
    m_unixPath += '/';
  }
  m_unixPath += unixName;
  Level level;
  m_dosText += dosName;
  m_dosText += '\\';
  level.dosEnd = m_dosText.size();
  level.unixName = std::move(unixName);
  level.exact = exact;
  level.fd = SharedFd(std::move(fd));
  level.readable = readable;
  level.device = status.st_dev;
  level.inode = status.st_ino;
  level.pathEnd = m_unixPath.size();
  level.checked = std::chrono::steady_clock::now();
  m_levels.push_back(std::move(level));
  CloseShallowLevels();
  return true;
}

void FolderChain::CloseShallowLevels() {
  while (m_levels.size() - m_firstOpenLevel > m_maximumOpenLevels) {
    m_levels[m_firstOpenLevel].fd.Reset();
    ++m_firstOpenLevel;
  }
}

}  // namespace platform::linux_fs
