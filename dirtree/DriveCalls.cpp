/*
 * Asks a drive's files the tree's questions without letting a hanging drive block the caller for
 * longer than a time limit. Each public question goes to the given file system directly when
 * MayHang denies the drive's root, and otherwise through m_calls, as work with its own copies of
 * its input. A folder listing is lazy in the direct case; on the other path ReadAll reads it in
 * full first and ReadListing replays it from memory. An empty outer optional means that no answer
 * came in time, which callers must keep apart from an answer that says "not found".
 */
#include "dirtree/DriveCalls.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/FileAttributes.h"

namespace dirtree {
namespace {

struct ListedEntry {
  std::string name;
  std::uint32_t attributes = 0;
};

// A listing read in full on another thread. The tree asks names and the attributes of folders,
// never sizes.
class ReadListing final : public platform::FolderEnumeration {
 public:
  // Bits that ReadAll did not ask for are not in the entries, so Attributes reports them as clear
  // whatever the disk holds.
  explicit ReadListing(std::vector<ListedEntry> entries) : m_entries(std::move(entries)) {}

  bool Next() override { return ++m_next <= m_entries.size(); }
  const std::string& Name() const override { return m_entries[m_next - 1].name; }
  std::uint32_t Attributes(std::uint32_t wanted) override {
    return m_entries[m_next - 1].attributes & wanted;
  }
  std::uint64_t Size() override { return 0; }
  platform::FileIdentity Identity() override { return {}; }

 private:
  std::vector<ListedEntry> m_entries;
  // The one-based number of the current entry, 0 before the first Next. Name and Attributes index
  // with m_next - 1, so they may be called only after a Next that returned true.
  std::size_t m_next = 0;
};

// Nothing means that the folder cannot be listed; a folder that lists no entries gives an empty
// vector instead.
std::optional<std::vector<ListedEntry>> ReadAll(platform::FileSystem& fileSystem,
                                                const std::string& mask,
                                                std::uint32_t folderAttributes) {
  auto listing = fileSystem.FindFirst(mask, platform::NameMatching::Exact);
  if (!listing) {
    return std::nullopt;
  }
  std::vector<ListedEntry> entries;
  try {
    while (listing->Next()) {
      const std::uint32_t attributes = EntryAttributes(*listing, folderAttributes);
      entries.push_back({listing->Name(), attributes});
    }
  } catch (const std::exception&) {
    // A listing that failed midway gives what it read, as one that ends early does.
  }
  return entries;
}

}  // namespace

std::uint32_t EntryAttributes(platform::FolderEnumeration& listing,
                              std::uint32_t folderAttributes) {
  // Files never become nodes: asking only for what the filter consults keeps a listing as cheap
  // as reading the folder.
  const std::uint32_t attributes = listing.Attributes(platform::AttributeDirectory);
  // One query is enough for a file, and for a folder when the filter wants no bit beyond the
  // directory bit, as with folderAttributes 0.
  if ((attributes & platform::AttributeDirectory) == 0 ||
      (folderAttributes & ~platform::AttributeDirectory) == 0) {
    return attributes;
  }
  return listing.Attributes(platform::AttributeDirectory | folderAttributes);
}

DriveCalls::DriveCalls(platform::FileSystem& fileSystem, ThreadFileSystem forThread,
                       std::chrono::milliseconds wait)
    : m_fileSystem(fileSystem), m_forThread(std::move(forThread)), m_calls(wait) {}

std::optional<std::unique_ptr<platform::FolderEnumeration>> DriveCalls::List(
    const std::string& mask, std::uint32_t folderAttributes) {
  if (!m_fileSystem.MayHang(mask.substr(0, 3))) {
    return m_fileSystem.FindFirst(mask, platform::NameMatching::Exact);
  }
  // The lambda holds copies because the work may still be running when the wait is over and the
  // caller's strings are gone.
  auto entries = Ask<std::optional<std::vector<ListedEntry>>>(
      "list " + mask, mask, [mask, folderAttributes](platform::FileSystem& fileSystem) {
        return ReadAll(fileSystem, mask, folderAttributes);
      });
  if (!entries) {
    return std::nullopt;
  }
  // Stays null when the drive answered that the folder cannot be listed, which differs from the
  // nullopt above for a drive that did not answer.
  std::unique_ptr<platform::FolderEnumeration> listing;
  if (*entries) {
    listing = std::make_unique<ReadListing>(std::move(**entries));
  }
  return listing;
}

std::optional<std::optional<std::string>> DriveCalls::StoredName(const std::string& path) {
  // The word before the path keeps the keys of different questions about one path apart, since
  // their answers differ in type.
  return Ask<std::optional<std::string>>(
      "name " + path, path,
      [path](platform::FileSystem& fileSystem) { return fileSystem.GetStoredName(path); });
}

std::optional<std::uint32_t> DriveCalls::Attributes(const std::string& path) {
  return Ask<std::uint32_t>("attributes " + path, path, [path](platform::FileSystem& fileSystem) {
    return fileSystem.GetFileAttributes(path);
  });
}

std::optional<bool> DriveCalls::DirectoryExists(const std::string& path) {
  return Ask<bool>("folder " + path, path, [path](platform::FileSystem& fileSystem) {
    return fileSystem.DirectoryExists(path);
  });
}

template <typename Answer>
std::optional<Answer> DriveCalls::Ask(const std::string& key, const std::string& path,
                                      std::function<Answer(platform::FileSystem&)> question) {
  // The drive's root: "D:\" of "D:\DATA" and of "d:".
  const std::string root = path.substr(0, 2) + '\\';
  if (!m_fileSystem.MayHang(root)) {
    return question(m_fileSystem);
  }
  return m_calls.Ask<Answer>(key,
                             [fileSystem = FileSystemForThread(), question = std::move(question)] {
                               return question(*fileSystem);
                             });
}

std::shared_ptr<platform::FileSystem> DriveCalls::FileSystemForThread() {
  if (m_forThread) {
    return m_forThread();
  }
  // The empty deleter makes this a pointer that does not own: m_fileSystem belongs to someone else
  // and must outlive every question still using it.
  return std::shared_ptr<platform::FileSystem>(&m_fileSystem, [](platform::FileSystem*) {});
}

}  // namespace dirtree
