#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {

// The folders of the last path opened on one drive, from its root down, each kept open with its
// identity (device and inode). A path that shares its beginning with the last one checks each
// shared folder against its name in its parent and opens only what follows, one name at a time
// relative to the deepest shared folder: no path handed to the system is longer than one name, and
// a folder renamed or replaced since it was opened is told from the one its path names.
//
// At most MaximumOpenLevels descriptors are held; shallower folders of a deeper chain are closed
// and opened again from the root, checked, when the chain climbs back to them.
class FolderChain {
 public:
  static constexpr std::size_t MaximumOpenLevels = 64;

  struct Level {
    std::string dosName;   // the component of the path that named it
    std::string unixName;  // its name on disk
    bool exact = true;     // found by its exact name
    UniqueFd fd;           // O_PATH; closed for a shallow level of a deep chain
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t pathEnd = 0;  // where its Unix path ends in UnixPath()
  };

  // Starts again from a drive's root, which the caller keeps open.
  void Restart(char letter, int rootFd, const std::string& mountPoint);
  void Clear();
  bool IsOn(char letter, int rootFd) const { return m_letter == letter && m_rootFd == rootFd; }

  std::size_t Depth() const { return m_levels.size(); }
  const Level& LevelAt(std::size_t index) const { return m_levels[index]; }
  // The Unix path of the deepest folder.
  const std::string& UnixPath() const { return m_unixPath; }

  // Keeps the first `depth` folders of the chain and checks each one against its name in its
  // parent; from the first one that is no longer what that name holds, the chain is cut.
  void KeepCheckedLevels(std::size_t depth);

  // A descriptor of the deepest folder (the root's when the chain is empty), or -1 when a shallow
  // folder could not be opened again (the chain is then cut there).
  int DeepestFd();

  // Adds a folder opened (O_PATH) below the deepest one; false, and nothing added, when it cannot
  // be read.
  bool Push(std::string dosName, std::string unixName, bool exact, UniqueFd fd);

 private:
  int ParentFd(std::size_t index) const;
  bool IsUnchanged(std::size_t index) const;
  void Truncate(std::size_t depth);
  void ReopenFromRoot();
  void CloseShallowLevels();

  char m_letter = 0;
  int m_rootFd = -1;
  std::string m_unixPath;
  std::size_t m_rootPathEnd = 0;
  std::vector<Level> m_levels;
  std::size_t m_firstOpenLevel = 0;  // levels before it have their descriptors closed
};

}  // namespace platform::linux_fs
