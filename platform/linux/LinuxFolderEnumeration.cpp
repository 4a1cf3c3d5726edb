/*
 * Reads a folder's entries in one go, sorts them once in memory, then hands them out one at a
 * time. The constructor does the reading: it keeps names as spans in a shared buffer and gives
 * entries a sixteen-byte prefix that settles comparisons early. Next fills a single current record
 * from which Name, Attributes, Size and Identity answer, so they describe an entry only after Next
 * has returned true. No name is added after construction, which keeps the pointers Next takes into
 * the buffer valid.
 */
#include "platform/linux/LinuxFolderEnumeration.h"

#include <algorithm>
#include <cstring>

#include "platform/TextTools.h"
#include "platform/linux/CaseFolding.h"
#include "platform/linux/DirectoryReader.h"
#include "platform/linux/InodeNumbering.h"
#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {
namespace {

// Upper-cases the ASCII letters of eight bytes at once; every byte must be below 0x80, so that no
// sum below carries into the next byte.
std::uint64_t UpperAsciiWord(std::uint64_t word) {
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  // Adding 0x1f brings bytes from 'a' up to 0x80 or more; the next sum adds 5, which does so only
  // past 'z'. For 'a', 0x61 gives 0x80 and 0x66, so its top bit is flagged, and 0x80 >> 2 = 0x20
  // turns 0x61 into 0x41, 'A'.
  const std::uint64_t fromA = word + Ones * (0x80 - 'a');
  const std::uint64_t pastZ = word + Ones * (0x80 - 'z' - 1);
  const std::uint64_t letters = fromA & ~pastZ & (Ones * 0x80);
  return word - (letters >> 2);
}

}  // namespace

LinuxFolderEnumeration::LinuxFolderEnumeration(SharedFd folder, TrashFolderNames trashFolders,
                                               DosAttributeStore store, InodeNumbering numbering,
                                               const std::unordered_set<std::string>* mountedNames,
                                               std::uint64_t folderSize)
    : m_folder(std::move(folder)), m_store(store), m_trashFolders(std::move(trashFolders)) {
  // A folder's size is about 32 bytes an entry on ext4 and XFS, and more where it counts blocks:
  // room for half its size in names and a thirty-second in entries is seldom outgrown. A size
  // that no folder has is not believed.
  constexpr std::uint64_t LargestBelieved = std::uint64_t{1} << 28;
  const std::uint64_t size = folderSize <= LargestBelieved ? folderSize : 0;
  m_names.reserve(std::max<std::uint64_t>(4096, size / 2));
  m_entries.reserve(std::max<std::uint64_t>(64, size / 32));
  ForEachDirectoryEntry(
      m_folder.Get(), [&](std::string_view name, unsigned char type, ino64_t inode) {
        if (mountedNames != nullptr && mountedNames->count(std::string(name)) != 0) {
          return;
        }
        Entry stored;
        stored.type = type;
        stored.unnumbered = InodeNumberMayChange(numbering, inode);
        stored.unixName = Store(name.data(), name.size());
        stored.dosName = stored.unixName;
        stored.sortKey = stored.unixName;
        if (!IsPlainName(name)) {
          if (NeedsMapping(name)) {
            const std::string dosName = UnixNameToDos(std::string(name));
            stored.dosName = Store(dosName.data(), dosName.size());
          }
          // The view is copied into a string of its own before Store runs, since appending to
          // m_names may move the text a view points to.
          const std::string key = NtfsSortKey(std::string(View(stored.dosName)));
          stored.sortKey = Store(key.data(), key.size());
          stored.asciiKey = false;
        }
        const std::string_view key = View(stored.sortKey);
        // Zeros fill up a short key, so it sorts before a longer one that begins with it.
        unsigned char prefix[16] = {};
        std::memcpy(prefix, key.data(), std::min(key.size(), sizeof prefix));
        for (std::size_t half = 0; half < 2; ++half) {
          std::uint64_t word;
          std::memcpy(&word, prefix + 8 * half, sizeof word);
          // Swapped so that the first byte weighs most and integers order as the bytes do:
          // "Dossier 12" and "Dossier 7" tie on "DOSSIER ", then 0x3132... is below 0x37....
          word = __builtin_bswap64(word);
          stored.keyPrefix[half] = stored.asciiKey ? UpperAsciiWord(word) : word;
        }
        m_entries.push_back(stored);
      });
  std::sort(m_entries.begin(), m_entries.end(),
            [this](const Entry& left, const Entry& right) { return Precedes(left, right); });
  m_current.folderFd = m_folder.Get();
  // Points to a member of this object, so the record is good only while the object stays in place.
  m_current.trashFolders = &m_trashFolders;
}

LinuxFolderEnumeration::Span LinuxFolderEnumeration::Store(const char* text, std::size_t length) {
  const Span span{static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint32_t>(length)};
  m_names.append(text, length);
  // The NUL lets Next hand out a Unix name as a plain C string.
  m_names += '\0';
  return span;
}

bool LinuxFolderEnumeration::Precedes(const Entry& left, const Entry& right) const {
  if (left.keyPrefix[0] != right.keyPrefix[0]) {
    return left.keyPrefix[0] < right.keyPrefix[0];
  }
  if (left.keyPrefix[1] != right.keyPrefix[1]) {
    return left.keyPrefix[1] < right.keyPrefix[1];
  }
  // Reached only when the first sixteen bytes tie. A key that is not ASCII was upper-cased when
  // stored, so only ASCII keys are converted here; bytes compare as unsigned, which puts those
  // from 0x80 up after ASCII.
  const std::string_view leftKey = View(left.sortKey);
  const std::string_view rightKey = View(right.sortKey);
  const std::size_t common = std::min(leftKey.size(), rightKey.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto upperA =
        static_cast<unsigned char>(left.asciiKey ? AsciiUpper(leftKey[i]) : leftKey[i]);
    const auto upperB =
        static_cast<unsigned char>(right.asciiKey ? AsciiUpper(rightKey[i]) : rightKey[i]);
    if (upperA != upperB) {
      return upperA < upperB;
    }
  }
  if (leftKey.size() != rightKey.size()) {
    return leftKey.size() < rightKey.size();
  }
  // Names that differ only in case get a fixed order: "README" comes before "readme".
  return View(left.dosName) < View(right.dosName);
}

bool LinuxFolderEnumeration::Next() {
  if (m_next >= m_entries.size()) {
    return false;
  }
  const Entry& entry = m_entries[m_next++];
  m_current.name = m_names.data() + entry.unixName.offset;
  m_currentName.assign(View(entry.dosName));
  m_current.type = entry.type;
  m_current.unnumbered = entry.unnumbered;
  // The record is reused, so status left from the previous entry must not pass for this one's.
  m_current.statusRead = false;
  m_current.statusValid = false;
  m_current.statusError = 0;
  return true;
}

const std::string& LinuxFolderEnumeration::Name() const {
  return m_currentName;
}

std::uint32_t LinuxFolderEnumeration::Attributes(std::uint32_t wanted) {
  return ComputeAttributes(m_current, m_store, wanted);
}

std::uint64_t LinuxFolderEnumeration::Size() {
  return ComputeSize(m_current);
}

FileIdentity LinuxFolderEnumeration::Identity() {
  return ComputeIdentity(m_current);
}

// Replays the entries already sorted without reading the folder again, so later changes in it do
// not show.
bool LinuxFolderEnumeration::Rewind() {
  m_next = 0;
  return true;
}

}  // namespace platform::linux_fs
