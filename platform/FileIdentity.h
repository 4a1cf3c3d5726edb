#pragma once

#include <cstdint>

namespace platform {

// What tells a file from another that later takes its name. The inode alone does not: ext4 hands
// a freed inode number to the next file made, often at once. With the birth time, a file rewritten
// in place (a thumbnail cache updated) is still the same file; a file system that keeps no birth
// time leaves only the size and the modification time to tell a new file from the old one.
struct FileIdentity {
  enum class Basis : std::uint8_t {
    Unknown,                 // nothing was read: the file cannot be recognised
    BirthTime,               // device, inode and birth time
    SizeAndModificationTime  // device, inode, size and modification time
  };

  Basis basis = Basis::Unknown;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;    // 0 with BirthTime, where it may change without the file changing
  std::int64_t seconds = 0;  // of the birth time, or of the modification time
  std::uint32_t nanoseconds = 0;

  bool Known() const { return basis != Basis::Unknown; }
};

// True when the file found now is the file listed. Identities taken on different bases never
// match, nor does an unknown one.
bool SameFile(const FileIdentity& listed, const FileIdentity& found);

}  // namespace platform
