#include "platform/linux/InodeNumbering.h"

namespace platform::linux_fs {

InodeNumbering InodeNumberingOf(const std::string& fileSystemType) {
  if (fileSystemType == "fuse.sshfs") {
    return InodeNumbering::Changing;
  }
  // "fuseblk" (ntfs-3g) serves a disk, whose numbers last.
  if (fileSystemType == "fuse" || fileSystemType.rfind("fuse.", 0) == 0) {
    return InodeNumbering::AsListed;
  }
  return InodeNumbering::Lasting;
}

bool InodeNumberMayChange(InodeNumbering numbering, std::uint64_t listedInode) {
  return numbering == InodeNumbering::Changing ||
         (numbering == InodeNumbering::AsListed && listedInode == FuseUnknownInode);
}

}  // namespace platform::linux_fs
