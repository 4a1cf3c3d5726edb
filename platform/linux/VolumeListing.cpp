/*
 * Carries a folder listing as a count followed by pairs of name and attributes. WriteListing
 * decides which attributes are fetched for an entry, and ListingAnswers applies the same split on
 * the receiving side, so the two must change together.
 */
#include "platform/linux/VolumeListing.h"

#include <algorithm>

#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"

namespace platform::linux_fs {
namespace {

constexpr std::uint32_t TypeBits =
    AttributeDirectory | AttributeReparsePoint | AttributeVolumeLabel;
// What only the entry's status tells.
constexpr std::uint32_t StatusBits = AttributeReadOnly | AttributeNormal;

}  // namespace

void WriteListing(FolderEnumeration& listing, MessageWriter& message) {
  // Collected first because the count leads the message and is known only at the end of the
  // listing.
  std::vector<ServedEntry> entries;
  while (listing.Next()) {
    std::uint32_t attributes = listing.Attributes(TypeBits);
    if ((attributes & AttributeDirectory) != 0) {
      // The mask on the result keeps status bits out even if more comes back than was asked.
      attributes = listing.Attributes(~StatusBits) & ~StatusBits;
    }
    entries.push_back({listing.Name(), attributes});
  }
  message.Number(entries.size());
  for (const ServedEntry& entry : entries) {
    message.Text(entry.name).Number(entry.attributes);
  }
}

std::vector<ServedEntry> ReadListing(MessageReader& message) {
  const std::uint64_t count = message.Number();
  std::vector<ServedEntry> entries;
  // A count beyond what the message holds ends at its first missing entry.
  entries.reserve(std::min<std::uint64_t>(count, 4096));
  for (std::uint64_t index = 0; index < count; ++index) {
    ServedEntry entry;
    entry.name = message.Text();
    entry.attributes = static_cast<std::uint32_t>(message.Number());
    entries.push_back(std::move(entry));
  }
  return entries;
}

// One wanted bit outside those sent makes the answer false: directory and read-only together are
// not answered for a folder or for a file.
bool ListingAnswers(const ServedEntry& entry, std::uint32_t wanted) {
  if ((entry.attributes & AttributeDirectory) != 0) {
    return (wanted & StatusBits) == 0;
  }
  return (wanted & ~TypeBits) == 0;
}

}  // namespace platform::linux_fs
