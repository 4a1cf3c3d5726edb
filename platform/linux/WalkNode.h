#pragma once

#include <sys/types.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/FileSystem.h"
#include "platform/linux/DosAttributes.h"
#include "platform/linux/InodeNumbering.h"
#include "platform/linux/UniqueFd.h"
#include "platform/linux/WalkDescriptors.h"

namespace platform::linux_fs {

// What the folders of one walk share. It is theirs alone: a folder may be listed after the file
// system and the drive table that opened the walk are gone.
struct WalkSetting {
  WalkSetting(std::size_t openFileLimit) : descriptors(openFileLimit) {}

  // The mount point of the walk's volume, which may hold its trash folders.
  std::string topDirectory;
  DosAttributeStore store = DosAttributeStore::None;
  InodeNumbering numbering = InodeNumbering::Lasting;
  // Server recycle bins and snapshots are known at any depth on a network drive.
  bool networkDrive = false;
  bool mayHang = false;
  // This user's home trash, which a listing shows with the system attribute.
  std::string homeTrash;
  // Names of mount points of other volumes, by the Unix path of the folder holding them, and
  // every folder on the way to such a folder: only those folders need their Unix path.
  std::unordered_map<std::string, std::unordered_set<std::string>> mountedNames;
  std::unordered_set<std::string> towardsMounts;
  WalkDescriptors descriptors;
};

// One folder of a walk. The top folder holds, for the whole walk, a descriptor that opens nothing
// (O_PATH), so that even its listing happens in List, on whatever thread calls it.
class WalkNode : public std::enable_shared_from_this<WalkNode> {
 public:
  WalkNode(std::shared_ptr<WalkSetting> setting, std::shared_ptr<WalkNode> parent,
           std::string unixName, std::string unixPath);
  ~WalkNode();

  static std::shared_ptr<WalkNode> Top(std::shared_ptr<WalkSetting> setting, SharedFd anchor,
                                       std::string unixPath);

  std::unique_ptr<FolderEnumeration> List();
  // The system's error of the last List that gave nothing; 0 when it is not known.
  int ListingError() const { return m_listingError; }
  std::shared_ptr<WalkNode> Child(std::string unixName);
  const WalkSetting& Setting() const { return *m_setting; }

 private:
  friend class WalkDescriptors;

  // What tells which of the folder's entries are trash folders: its Unix path where the walk keeps
  // it (on the way to other volumes, to the volume's top and to the home trash), else a path that
  // only says whether it is some home's .local/share.
  std::string PathForTrashFolders() const;

  // A descriptor of this folder to open its subfolders from; invalid when it cannot be opened
  // again (`error` then says why, when the system said) or is no longer the folder it was.
  SharedFd Descriptor(int& error);
  SharedFd Reopen(int& error);
  // The descriptor as one of the walk's, counted until it closes.
  SharedFd Share(UniqueFd fd);
  // The folder opened for reading from its parent; out of descriptors, those the walk holds are
  // let go of first. Whatever else it took to open it is let go of before it returns.
  SharedFd OpenForListing(int& error);

  std::shared_ptr<WalkSetting> m_setting;
  std::shared_ptr<WalkNode> m_parent;
  std::string m_unixName;
  std::string m_unixPath;  // only for the folders towards mount points
  // Guarded by the setting's descriptors' mutex.
  SharedFd m_fd;
  bool m_held = false;
  std::list<WalkNode*>::iterator m_heldAt;
  bool m_identified = false;
  int m_listingError = 0;
  dev_t m_device = 0;
  ino_t m_inode = 0;
};

}  // namespace platform::linux_fs
