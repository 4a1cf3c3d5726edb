#include "platform/linux/FolderChain.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace platform::linux_fs {
namespace {

constexpr int LevelOpenFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool SameFolder(const struct stat& status, const FolderChain::Level& level) {
  return S_ISDIR(status.st_mode) && status.st_dev == level.device && status.st_ino == level.inode;
}

}  // namespace

void FolderChain::Restart(char letter, int rootFd, const std::string& mountPoint) {
  m_letter = letter;
  m_rootFd = rootFd;
  m_levels.clear();
  m_firstOpenLevel = 0;
  m_unixPath = mountPoint;
  m_rootPathEnd = mountPoint.size();
}

void FolderChain::Clear() {
  Restart(0, -1, std::string());
}

int FolderChain::ParentFd(std::size_t index) const {
  return index == 0 ? m_rootFd : m_levels[index - 1].fd.Get();
}

bool FolderChain::IsUnchanged(std::size_t index) const {
  const int parentFd = ParentFd(index);
  struct stat status;
  return parentFd >= 0 && m_levels[index].fd.IsValid() &&
         ::fstatat(parentFd, m_levels[index].unixName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFolder(status, m_levels[index]);
}

void FolderChain::Truncate(std::size_t depth) {
  if (depth >= m_levels.size()) {
    return;
  }
  m_levels.resize(depth);
  m_firstOpenLevel = std::min(m_firstOpenLevel, depth);
  m_unixPath.resize(depth == 0 ? m_rootPathEnd : m_levels.back().pathEnd);
}

void FolderChain::KeepCheckedLevels(std::size_t depth) {
  Truncate(depth);
  if (m_firstOpenLevel > 0) {
    ReopenFromRoot();
    return;
  }
  for (std::size_t index = 0; index < m_levels.size(); ++index) {
    if (!IsUnchanged(index)) {
      Truncate(index);
      return;
    }
  }
}

// Walks the chain again from the root, one name at a time, holding open only the descriptors the
// chain keeps, and cuts it at the first folder that is no longer the one it held.
void FolderChain::ReopenFromRoot() {
  const std::size_t keepFrom =
      m_levels.size() > MaximumOpenLevels ? m_levels.size() - MaximumOpenLevels : 0;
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
    if (index >= keepFrom) {
      level.fd = std::move(fd);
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

bool FolderChain::Push(std::string dosName, std::string unixName, bool exact, UniqueFd fd) {
  struct stat status;
  if (!fd.IsValid() || ::fstat(fd.Get(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return false;
  }
  if (m_unixPath.empty() || m_unixPath.back() != '/') {
    m_unixPath += '/';
  }
  m_unixPath += unixName;
  Level level;
  level.dosName = std::move(dosName);
  level.unixName = std::move(unixName);
  level.exact = exact;
  level.fd = std::move(fd);
  level.device = status.st_dev;
  level.inode = status.st_ino;
  level.pathEnd = m_unixPath.size();
  m_levels.push_back(std::move(level));
  CloseShallowLevels();
  return true;
}

void FolderChain::CloseShallowLevels() {
  while (m_levels.size() - m_firstOpenLevel > MaximumOpenLevels) {
    m_levels[m_firstOpenLevel].fd.Reset();
    ++m_firstOpenLevel;
  }
}

}  // namespace platform::linux_fs
