#pragma once

#include <sys/types.h>

#include <chrono>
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
// A check is a snapshot: a folder replaced just after it is as unseen as one replaced just before
// a check made a moment earlier. So for a listing, a folder checked within the last CheckInterval
// is not checked again: a walk, opening folder after folder, pays one check per folder and per
// interval instead of one per folder and per level above it. An act on one file checks every
// folder of its path each time.
//
// The descriptors held are bounded by a quarter of the process's limit on open files (never fewer
// than MinimumOpenLevels), so that the chain and a walk's folders together keep within half of it
// and leave the rest to whatever else is open; shallower folders of a deeper chain are closed, and
// opened again from the root, checked, when they are to be checked or the chain climbs back to
// them.
class FolderChain {
 public:
  static constexpr std::size_t MinimumOpenLevels = 4;
  static constexpr std::size_t UnlimitedOpenLevels = 256;
  static constexpr std::chrono::milliseconds CheckInterval{50};

  struct Level {
    std::string unixName;    // its name on disk
    bool exact = true;       // found by its exact name
    SharedFd fd;             // closed for a shallow level of a deep chain
    bool readable = false;   // fd was opened for reading, not O_PATH only
    bool handedOut = false;  // fd was handed out for reading: its position has moved
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t pathEnd = 0;  // where its Unix path ends in UnixPath()
    std::size_t dosEnd = 0;   // where the DOS names that led to it end in the chain's DOS text
    std::chrono::steady_clock::time_point checked;
  };

  // Starts again from a drive's root, which the caller keeps open.
  void Restart(char letter, int rootFd, const std::string& mountPoint);
  void Clear();
  bool IsOn(char letter, int rootFd) const { return m_letter == letter && m_rootFd == rootFd; }

  std::size_t Depth() const { return m_levels.size(); }
  // How many folders of the chain the path's components name as they did when opened (by exact
  // names only when `exactOnly`).
  std::size_t SharedLevels(const std::vector<std::string>& components, bool exactOnly);
  // The Unix path of the deepest folder.
  const std::string& UnixPath() const { return m_unixPath; }

  enum class Check {
    Recent,  // folders checked within the last CheckInterval are taken as they are
    Now,     // every folder is checked
  };

  // Keeps the first `depth` folders of the chain and checks them against their names in their
  // parents; from the first one that is no longer what its name holds, the chain is cut.
  void KeepCheckedLevels(std::size_t depth, Check check);

  // A descriptor of the deepest folder (the root's when the chain is empty), or -1 when a shallow
  // folder could not be opened again (the chain is then cut there).
  int DeepestFd();

  // A descriptor of the deepest folder to read from the start, which stays open as long as the
  // caller holds it; invalid when the folder cannot be read.
  SharedFd OpenDeepestForReading();

  // Adds a folder opened below the deepest one (for reading when `readable`, else O_PATH); false,
  // and nothing added, when it cannot be read.
  bool Push(std::string dosName, std::string unixName, bool exact, UniqueFd fd, bool readable);

 private:
  int ParentFd(std::size_t index) const;
  bool IsUnchanged(std::size_t index, Check check, std::chrono::steady_clock::time_point now);
  void Truncate(std::size_t depth);
  void ReopenFromRoot();
  void CloseShallowLevels();

  char m_letter = 0;
  int m_rootFd = -1;
  std::string m_unixPath;
  std::string m_dosText;  // the DOS names of the levels, each followed by a backslash
  std::string m_askedText;
  std::size_t m_rootPathEnd = 0;
  std::vector<Level> m_levels;
  std::size_t m_firstOpenLevel = 0;  // levels before it have their descriptors closed
  std::size_t m_maximumOpenLevels = UnlimitedOpenLevels;
};

}  // namespace platform::linux_fs
