#pragma once

#include <cstdint>
#include <optional>

#include "platform/FileIdentity.h"

namespace platform::linux_fs {

// The status of a directory entry, read relative to its open folder without following it.
struct EntryStatus {
  std::uint32_t mode = 0;
  std::uint64_t size = 0;
  FileIdentity identity;
};

// One statx call, which gives the birth time where the file system keeps one; fstatat where statx
// is refused (a kernel before 4.11, a sandbox that filters it), and then no birth time. Nothing
// when the entry cannot be read.
std::optional<EntryStatus> ReadEntryStatus(int folderFd, const char* name);

// The status of the file a descriptor holds (opened O_PATH | O_NOFOLLOW, it may hold a link).
std::optional<EntryStatus> ReadHeldStatus(int entryFd);

}  // namespace platform::linux_fs
