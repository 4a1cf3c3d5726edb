#pragma once

#include <cstdint>

namespace platform {

// What tells a file from another that later takes its name. The inode alone does not: ext4 hands
// a freed inode number to the next file made, often at once. With the birth time, a file rewritten
// in place (a thumbnail cache updated) is still the same file; a file system that keeps no birth
// time leaves only the size and the modification time to tell a new file from the old one.
//
// Some volumes give a file that stays a new inode number whenever they look it up again (sshfs,
// and the FUSE file systems that list no inode numbers): there the inode is left out, and what
// the volume keeps (size, modification time, birth time where kept) tells the file alone.
struct FileIdentity {
  enum class Basis : std::uint8_t {
    Unknown,                  // nothing was read: the file cannot be recognised
    BirthTime,                // device, inode and birth time
    SizeAndModificationTime,  // device, inode, size and modification time
    UnnumberedBirthTime,      // device and birth time, on a volume whose inode numbers change
    UnnumberedSizeAndModificationTime  // device, size and modification time, likewise
  };

  Basis basis = Basis::Unknown;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;   // 0 on the unnumbered bases
  std::uint64_t size = 0;    // 0 with BirthTime, where it may change without the file changing
  std::int64_t seconds = 0;  // of the birth time, or of the modification time
  std::uint32_t nanoseconds = 0;

  bool Known() const { return basis != Basis::Unknown; }
};

// The identity with its inode left out, for a volume whose inode numbers change.
FileIdentity WithoutInode(FileIdentity identity);

// True when the file found now is the file listed. Identities taken on different bases never
// match, nor does an unknown one; a file listed without its inode is compared without it, but
// on the same times.
bool SameFile(const FileIdentity& listed, const FileIdentity& found);

}  // namespace platform
