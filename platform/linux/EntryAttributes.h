#pragma once

#include <cstdint>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/linux/DosAttributes.h"
#include "platform/linux/EntryStatus.h"
#include "platform/linux/TrashFolders.h"

namespace platform::linux_fs {

// What is known of one directory entry; its status is read once, when first needed.
struct EntryFacts {
  int folderFd = -1;
  const char* name = "";    // exact Unix name in the folder, NUL-terminated
  unsigned char type = 0;   // d_type; DT_UNKNOWN until known
  bool unnumbered = false;  // on a volume that may give it another inode number at its next lookup
  bool statusRead = false;
  bool statusValid = false;
  int statusError = 0;  // the system's error when the status could not be read
  EntryStatus status;
  // The trash folders of the entry's folder; none are known without it.
  const TrashFolderNames* trashFolders = nullptr;
};

// The entry's DOS attribute bits, doing only the work that the bits in `wanted` need: the
// directory and reparse-point bits come from the entry type alone.
std::uint32_t ComputeAttributes(EntryFacts& facts, DosAttributeStore store, std::uint32_t wanted);

// The entry's size in bytes; 0 when its status cannot be read.
std::uint64_t ComputeSize(EntryFacts& facts);

// The entry's identity, from the same status read as its size, without its inode where the
// number may change; unknown when it cannot be read.
FileIdentity ComputeIdentity(EntryFacts& facts);

}  // namespace platform::linux_fs
