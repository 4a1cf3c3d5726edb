#pragma once

#include <cstdint>
#include <string>

namespace platform::linux_fs {

// Whether a volume's inode numbers stay with its files. sshfs, like every file system that libfuse
// serves by paths without use_ino, numbers files itself and gives a file a new number whenever the
// kernel looks it up again after forgetting it; such a file system lists every entry with the
// number FUSE_UNKNOWN_INO.
enum class InodeNumbering {
  Lasting,   // the file system's own numbers
  Changing,  // sshfs
  AsListed,  // another FUSE volume: its listings say which
};

constexpr std::uint64_t FuseUnknownInode = 0xffffffff;

InodeNumbering InodeNumberingOf(const std::string& fileSystemType);

// True when an entry listed with that inode number may have another at its next lookup.
bool InodeNumberMayChange(InodeNumbering numbering, std::uint64_t listedInode);

}  // namespace platform::linux_fs
