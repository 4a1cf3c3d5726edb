/*
 * Works out DOS attributes, size and identity of one directory entry from the facts its caller
 * keeps. The functions share one status read through those facts, so asking for size after
 * identity costs no second read. Attributes combine the entry type, the name, the trash folders,
 * the stored DOS bits and the write permissions, and stop early when the type is enough.
 */
#include "platform/linux/EntryAttributes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FileAttributes.h"

namespace platform::linux_fs {
namespace {

constexpr std::uint32_t BitsFromType =
    AttributeDirectory | AttributeReparsePoint | AttributeVolumeLabel;

void ReadStatus(EntryFacts& facts) {
  if (facts.statusRead) {
    return;
  }
  // Set before reading, so a failure is remembered too and later calls do not try again.
  facts.statusRead = true;
  // An entry that an editor or a sync tool renames away and back is missing for an instant: one
  // more read finds it again, where giving up would leave it without an identity.
  auto status = ReadEntryStatus(facts.folderFd, facts.name);
  if (!status) {
    status = ReadEntryStatus(facts.folderFd, facts.name);
  }
  facts.statusValid = status.has_value();
  facts.statusError = facts.statusValid ? 0 : errno;
  if (facts.statusValid) {
    facts.status = *status;
    facts.type = IFTODT(facts.status.mode);
  }
}

}  // namespace

std::uint32_t ComputeAttributes(EntryFacts& facts, DosAttributeStore store, std::uint32_t wanted) {
  if (facts.type == DT_UNKNOWN || (wanted & (AttributeReadOnly | AttributeNormal)) != 0) {
    ReadStatus(facts);
  }
  std::uint32_t bits = 0;
  if (facts.type == DT_DIR) {
    bits |= AttributeDirectory;
  } else if (facts.type == DT_LNK) {
    bits |= AttributeReparsePoint;
  }
  // Leaves before the stored DOS bits are read, which would cost a further lookup for each entry.
  if ((wanted & ~BitsFromType) == 0) {
    return bits;
  }
  if (facts.name[0] == '.') {
    bits |= AttributeHidden;
  }
  if (facts.type == DT_DIR && facts.trashFolders != nullptr &&
      facts.trashFolders->IsTrash(facts.name)) {
    bits |= AttributeSystem;
  }
  const auto dosBits = ReadDosAttributes(store, facts.folderFd, facts.name);
  if (dosBits) {
    // Stored bits replace the archive default: a regular file with a stored value of 0 gets no
    // archive bit.
    bits |= *dosBits;
  } else if (facts.type == DT_REG) {
    bits |= AttributeArchive;
  }
  if (facts.statusValid && (facts.status.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    bits |= AttributeReadOnly;
  }
  // AttributeNormal stands alone, so it is set when no other bit is.
  if (bits == 0) {
    bits = AttributeNormal;
  }
  return bits;
}

std::uint64_t ComputeSize(EntryFacts& facts) {
  ReadStatus(facts);
  return facts.statusValid ? facts.status.size : 0;
}

FileIdentity ComputeIdentity(EntryFacts& facts) {
  ReadStatus(facts);
  if (!facts.statusValid) {
    return FileIdentity{};
  }
  return facts.unnumbered ? WithoutInode(facts.status.identity) : facts.status.identity;
}

}  // namespace platform::linux_fs
