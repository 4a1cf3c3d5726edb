#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"

namespace platform::linux_fs {

// The user's trash as the freedesktop.org Trash specification 1.0 lays it out: the home trash for
// files on the home trash's volume, a trash at the top directory of every other volume. Files are
// only ever renamed into a trash on their own volume, never copied.
class Trash {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  Trash(std::string homeTrashPath, uid_t userId, Clock clock = std::chrono::system_clock::now);

  // The trash of the user running the program, in $XDG_DATA_HOME/Trash or ~/.local/share/Trash.
  static Trash ForCurrentUser();

  // Moves the entry `name` of an open folder, a file or symbolic link (never a directory), into
  // the trash of its volume with its .trashinfo file; `unixFolder` is that folder's path, written
  // in the .trashinfo. The entry is read and moved relative to the open folder, never followed.
  // With a known identity an entry that is not the file identified is left (Changed), and no
  // .trashinfo stays behind for it. A trash that cannot take the file gives Refused, with the
  // system's error where a call failed.
  DeleteResult MoveToTrash(int folderFd, const std::string& unixFolder, const std::string& name,
                           const FileIdentity& identity);

  const std::string& HomeTrashPath() const { return m_homeTrashPath; }

  // Hears of each file as it lands in a trash: its Unix path before, and where it now is (in the
  // trash's files/ folder, under the name the trash gave it).
  using MovedListener =
      std::function<void(const std::string& original, const std::string& inTrash)>;
  void OnMoved(MovedListener listener) { m_onMoved = std::move(listener); }

 private:
  struct Place {
    std::string trashFolder;   // the folder holding files/ and info/
    std::string topDirectory;  // empty for the home trash, whose Path= entries are absolute
  };

  // `systemError` tells why there is none, where a system call failed.
  std::optional<Place> TrashOfVolume(const std::string& folder, int folderFd, dev_t device,
                                     int& systemError) const;
  std::optional<std::string> TopDirectoryTrash(const std::string& topDirectory,
                                               int& systemError) const;
  bool MakeUserFolder(const std::string& path, int& systemError) const;
  DeleteResult MoveInto(const Place& place, int folderFd, const std::string& folder,
                        const std::string& name, const FileIdentity& identity);

  std::string m_homeTrashPath;
  uid_t m_userId;
  Clock m_clock;
  MovedListener m_onMoved;
  // The number to try first for a name in a trash folder, so that trashing many files of the
  // same name (Thumbs.db) does not test every earlier number again each time.
  std::map<std::string, unsigned> m_nextNumber;
};

// $XDG_DATA_HOME/Trash when that variable holds an absolute path, else $HOME/.local/share/Trash.
std::string DefaultHomeTrashPath();

// The name of the n-th candidate in the trash for a file name: the name itself for 1, then
// "name.2.ext", "name.3.ext"..., shortened so that its .trashinfo name still fits a file name.
std::string TrashCandidateName(const std::string& name, unsigned number);

}  // namespace platform::linux_fs
