#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/linux/DosAttributes.h"
#include "platform/linux/EntryAttributes.h"
#include "platform/linux/InodeNumbering.h"
#include "platform/linux/TrashFolders.h"
#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {

// The entries of one folder, read at once and ordered as NTFS orders them: by the upper-cased
// name, ties broken by the exact name. It owns all it reads once made: the folder, and which of
// its entries are trash folders. `mountedNames`, the entries left out, is read only here.
// `folderSize`, the folder's own size as its status gives it (0 when unknown), sizes the buffers
// once: a folder of many thousand entries is not copied again and again as it is read.
class LinuxFolderEnumeration : public FolderEnumeration {
 public:
  LinuxFolderEnumeration(SharedFd folder, TrashFolderNames trashFolders, DosAttributeStore store,
                         InodeNumbering numbering,
                         const std::unordered_set<std::string>* mountedNames,
                         std::uint64_t folderSize = 0);

  bool Next() override;
  const std::string& Name() const override;
  std::uint32_t Attributes(std::uint32_t wanted) override;
  std::uint64_t Size() override;
  FileIdentity Identity() override;
  bool Rewind() override;
  int StatusError() const override { return m_current.statusError; }

 private:
  // A folder holds many entries and is read on every visit, so the names live in one buffer,
  // each followed by a NUL, and entries are small records that point into it.
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Entry {
    Span unixName;
    Span dosName;  // the Unix name itself when no mapping is needed
    Span sortKey;  // the DOS name itself when it is ASCII: it sorts upper-cased on the fly
    // The first sixteen bytes of the upper-cased key, big-endian: most comparisons end here,
    // even among names that share a word ("Dossier 12", "Dossier 7").
    std::uint64_t keyPrefix[2] = {0, 0};
    bool asciiKey = true;
    bool unnumbered = false;  // its inode number may change: its identity leaves it out
    unsigned char type = 0;
  };

  Span Store(const char* text, std::size_t length);
  std::string_view View(Span span) const { return {m_names.data() + span.offset, span.length}; }
  bool Precedes(const Entry& left, const Entry& right) const;

  SharedFd m_folder;
  DosAttributeStore m_store;
  std::string m_names;
  std::vector<Entry> m_entries;
  std::size_t m_next = 0;
  std::string m_currentName;
  TrashFolderNames m_trashFolders;
  EntryFacts m_current;
};

}  // namespace platform::linux_fs
