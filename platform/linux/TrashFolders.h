#pragma once

#include <string>

namespace platform::linux_fs {

// Which folders of one listed folder are freedesktop.org trash folders: the home trash
// ($XDG_DATA_HOME/Trash, and .local/share/Trash in any home), and the top-directory trashes of a
// volume ($topdir/.Trash/$uid and $topdir/.Trash-$uid, for every user). They carry the system
// attribute, as the Windows recycle bin does, so that a walk leaves them out: what the user threw
// away is not litter to find again. So do the recycle bins and snapshots of file servers
// (ServerRecycleFolders): on a network drive in any folder, since servers make them in every shared
// folder; on a local drive only at the volume's top, where a disk that came from such a system
// holds them, so that a user's own folder of that name deeper down is still searched.
class TrashFolderNames {
 public:
  TrashFolderNames() = default;
  // `folder` is the absolute Unix path of the listed folder, `topDirectory` the mount point of its
  // volume, `homeTrash` the absolute path of this user's home trash; `networkDrive` tells that the
  // volume is reached over a network.
  TrashFolderNames(const std::string& folder, const std::string& topDirectory,
                   const std::string& homeTrash, bool networkDrive);

  // True when the folder named `name` (an exact Unix name) in the listed folder is a trash.
  bool IsTrash(const char* name) const;

 private:
  bool m_isTopDirectory = false;
  bool m_networkDrive = false;
  bool m_isSharedTrash = false;  // $topdir/.Trash
  bool m_isDataFolder = false;   // a .local/share folder
  std::string m_homeTrashName;   // set in the folder that holds this user's home trash
};

}  // namespace platform::linux_fs
