#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/VolumeMessages.h"

namespace platform {
class FolderEnumeration;
}

namespace platform::linux_fs {

// A listing as a volume server sends it: each entry's name with the attributes that cost no
// more than the listing itself (those of its type, and all but the status's of a folder, which
// walks and the tree ask of every folder). Sizes, identities and the other attributes are asked
// entry by entry, of the matches alone.
struct ServedEntry {
  std::string name;
  std::uint32_t attributes = 0;
};

void WriteListing(FolderEnumeration& listing, MessageWriter& message);
std::vector<ServedEntry> ReadListing(MessageReader& message);

// True when the attributes sent with the entry answer a question about `wanted`.
bool ListingAnswers(const ServedEntry& entry, std::uint32_t wanted);

}  // namespace platform::linux_fs
