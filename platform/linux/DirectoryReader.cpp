/*
 * Collects a folder's entries into a vector, copying each name out of the walk's reused buffer and
 * dropping the inode number.
 */
#include "platform/linux/DirectoryReader.h"

namespace platform::linux_fs {

std::vector<RawEntry> ReadDirectory(int directoryFd) {
  std::vector<RawEntry> entries;
  ForEachDirectoryEntry(directoryFd, [&](std::string_view name, unsigned char type, ino64_t) {
    entries.push_back(RawEntry{std::string(name), type});
  });
  return entries;
}

}  // namespace platform::linux_fs
