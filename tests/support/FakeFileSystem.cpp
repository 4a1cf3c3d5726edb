/*
 * Answers the file-system interface from drives, volumes and file trees held in memory, so that
 * tests need no real disk. A call typically parses its DOS path, finds the volume in that drive
 * and walks the tree name by name, counting an access to the drive on the way. Tests build the
 * tree, swap media and plant failures or hangs through separate calls, and the interface calls run
 * into them later. All of this state sits in one Machine, which walks share.
 */
#include "tests/support/FakeFileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "platform/DosPathText.h"
#include "tests/support/DosNames.h"

namespace test_support {

using platform::AttributeArchive;
using platform::AttributeDirectory;
using platform::AttributeHidden;
using platform::AttributeNormal;
using platform::AttributeReadOnly;
using platform::AttributeSystem;
using platform::DeleteResult;
using platform::NameMatching;

namespace {

// The bits SetFileAttributes may change; the others belong to what the entry is.
constexpr std::uint32_t SettableAttributes =
    AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive;

// A path taken apart: "c:/Pod//Music\" becomes the letter C, the components "Pod" and "Music", and
// a set endsWithSeparator.
struct DosPath {
  char letter = 0;
  std::vector<std::string> components;
  bool endsWithSeparator = false;
};

bool IsSeparator(char character) {
  return character == '\\' || character == '/';
}

// Gives zero for whatever is not an ASCII letter; callers test for that zero to reject a drive.
char UpperLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') {
    return static_cast<char>(letter - 'a' + 'A');
  }
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

// An absolute DOS path: a drive letter, a colon, then components. Drive-relative paths ("C:DATA")
// and "." or ".." components are not resolved: nothing here produces them.
std::optional<DosPath> ParseDosPath(const std::string& text) {
  if (text.size() < 2 || UpperLetter(text[0]) == 0 || text[1] != ':') {
    return std::nullopt;
  }
  // "C:" alone passes and means the root, the same as "C:\".
  if (text.size() > 2 && !IsSeparator(text[2])) {
    return std::nullopt;
  }
  DosPath path;
  path.letter = UpperLetter(text[0]);
  std::string component;
  // The index runs one past the last character, so that the end of the text closes the last
  // component just as a separator does.
  for (std::size_t index = 2; index <= text.size(); ++index) {
    if (index < text.size() && !IsSeparator(text[index])) {
      component += text[index];
      continue;
    }
    if (component == "." || component == "..") {
      return std::nullopt;
    }
    // Empty components are dropped, so doubled separators count as one.
    if (!component.empty()) {
      path.components.push_back(std::move(component));
      component.clear();
    }
  }
  // Left false for a bare root such as "C:\", where the separator follows no name.
  path.endsWithSeparator = !path.components.empty() && IsSeparator(text.back());
  return path;
}

bool IsFolder(const FakeEntry& entry) {
  return (entry.attributes & AttributeDirectory) != 0;
}

// "Normal" stands only for a file without other bits, so a folder loses it.
std::uint32_t FolderAttributes(std::uint32_t attributes) {
  return (attributes & ~AttributeNormal) | AttributeDirectory;
}

// On Linux a name that starts with a dot is hidden, whatever else is said of the entry.
std::uint32_t HiddenByName(const std::string& name) {
  return !name.empty() && name[0] == '.' ? std::uint32_t{AttributeHidden} : 0;
}

// Windows reports "normal" for a file with no other bit, and only then.
std::uint32_t FileAttributes(std::uint32_t attributes) {
  attributes &= ~AttributeDirectory;
  // Read-only with normal gives read-only; zero gives normal.
  return (attributes & ~AttributeNormal) != 0 ? attributes & ~AttributeNormal : AttributeNormal;
}

// The exact name first, else the one child equal to it regardless of case: two such children,
// as "Pod" and "pod" asked for as "POD", name neither.
template <typename Entry>
Entry* FindChild(Entry& folder, const std::string& name, NameMatching matching) {
  Entry* variant = nullptr;
  int variants = 0;
  // The search goes on after a variant is found, since an exact name further along still wins. The
  // result points into the folder's children and is good only until that list changes.
  for (auto& child : folder.children) {
    if (child.name == name) {
      return &child;
    }
    if (matching == NameMatching::ExactOrSoleCaseVariant &&
        SameNameIgnoringCase(child.name, name)) {
      variant = &child;
      ++variants;
    }
  }
  return variants == 1 ? variant : nullptr;
}

// Follows the first `count` components: one fewer than all of them gives the parent of the last,
// and zero gives the root. A missing name, or a file where a folder is needed, gives null. As a
// template it serves const and mutable trees alike.
template <typename Entry>
Entry* Walk(Entry& root, const std::vector<std::string>& components, std::size_t count,
            NameMatching matching) {
  Entry* entry = &root;
  for (std::size_t index = 0; index < count && entry != nullptr; ++index) {
    entry = IsFolder(*entry) ? FindChild(*entry, components[index], matching) : nullptr;
  }
  return entry;
}

// A trailing separator asks for a folder: "C:\A.TXT\" finds nothing when A.TXT is a file.
template <typename Entry>
Entry* Resolve(Entry& root, const DosPath& path, NameMatching matching) {
  Entry* entry = Walk(root, path.components, path.components.size(), matching);
  if (entry != nullptr && path.endsWithSeparator && !IsFolder(*entry)) {
    return nullptr;
  }
  return entry;
}

// What tells one file from another depends on the volume. Rewriting a file leaves its inode and
// birth time alone, so its identity stays the same where birth times are kept; elsewhere the
// identity rests on size and modification time, which a rewrite changes.
platform::FileIdentity IdentityIn(const FakeVolume& volume, const FakeEntry& entry) {
  platform::FileIdentity identity;
  identity.device = volume.serial;
  identity.inode = entry.inode;
  if (volume.keepsBirthTime) {
    identity.basis = platform::FileIdentity::Basis::BirthTime;
    identity.seconds = entry.birthTime;
  } else {
    identity.basis = platform::FileIdentity::Basis::SizeAndModificationTime;
    identity.size = entry.size;
    identity.seconds = entry.modificationTime;
  }
  return identity;
}

// A copy of what an entry was when the folder was listed, so that deleting files while reading the
// listing does not disturb it.
struct ListedEntry {
  std::string name;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  platform::FileIdentity identity;
};

// Starts before the first entry: Next must return true before anything is read, and after it
// returned false, reading throws.
class FakeFolderEnumeration final : public platform::FolderEnumeration {
 public:
  explicit FakeFolderEnumeration(std::vector<ListedEntry> entries)
      : m_entries(std::move(entries)) {}

  bool Next() override {
    // The pointer stays valid because the list is not changed after construction.
    m_current = m_next < m_entries.size() ? &m_entries[m_next++] : nullptr;
    return m_current != nullptr;
  }
  const std::string& Name() const override { return Current().name; }
  // The argument is ignored: the attributes were already taken when the folder was listed.
  std::uint32_t Attributes(std::uint32_t) override { return Current().attributes; }
  std::uint64_t Size() override { return Current().size; }
  platform::FileIdentity Identity() override { return Current().identity; }

 private:
  const ListedEntry& Current() const {
    if (m_current == nullptr) {
      throw std::logic_error("FolderEnumeration read without a current entry");
    }
    return *m_current;
  }

  std::vector<ListedEntry> m_entries;
  std::size_t m_next = 0;
  const ListedEntry* m_current = nullptr;
};

// Takes the mask off a search pattern: "C:\Pod\*.*" gives "C:\Pod", and "C:\*.*" gives "C:", which
// ParseDosPath reads as the root. Other masks, such as "\*.txt", give nothing.
std::optional<std::string> FolderOfPattern(const std::string& pattern) {
  for (const std::string mask : {"\\*.*", "\\*"}) {
    if (pattern.size() >= mask.size() &&
        pattern.compare(pattern.size() - mask.size(), mask.size(), mask) == 0) {
      return pattern.substr(0, pattern.size() - mask.size());
    }
  }
  return std::nullopt;
}

// Turns A to Z, in either case, into 0 to 25, so 'c' gives 2. Another character throws, which
// keeps each index within the arrays of drives and counts.
std::size_t LetterIndex(char letter) {
  const char upper = UpperLetter(letter);
  if (upper == 0) {
    throw std::invalid_argument(std::string("Not a drive letter: ") + letter);
  }
  return static_cast<std::size_t>(upper - 'A');
}

// Paths are compared as plain text, without parsing: a path in other case, or with an extra
// trailing backslash, does not match.
void HangIfListed(const std::vector<std::pair<std::string, HangingCall>>& hanging,
                  const std::string& path) {
  for (const auto& [hangingPath, call] : hanging) {
    if (hangingPath == path) {
      call.Hang();
    }
  }
}

}  // namespace

// Everything the fake holds: drives, files and failures on demand. Its walks share it, so that a
// walk listed after the fake went finds the same volumes, as a walk on Linux finds the disk.
struct FakeFileSystem::Machine {
  // A drive has three states: absent, present without a medium, and present with one. Only the
  // last has files to find.
  struct Drive {
    platform::DriveKind kind = platform::DriveNoRootDirectory;
    bool present = false;
    std::optional<FakeVolume> medium;
  };

  std::unique_ptr<platform::FolderEnumeration> FindFirst(const std::string& pattern,
                                                         NameMatching matching);
  Drive& DriveAt(char letter);
  const Drive& DriveAt(char letter) const;
  FakeVolume* MountedVolume(char letter);
  const FakeVolume* MountedVolume(char letter) const;
  // The volume of a drive root, counting the access; null when it cannot be read.
  const FakeVolume* CountedVolume(const std::string& root);
  FakeEntry* Lookup(const std::string& path, bool counted, NameMatching matching);
  FakeEntry& Existing(const std::string& path);
  void Build(const std::string& path, bool isFolder, std::uint64_t size, std::uint32_t attributes);
  DeleteResult Remove(const std::string& path, bool honourReadOnly, NameMatching matching,
                      const platform::FileIdentity& identity);
  void GiveNewIdentity(FakeEntry& entry);

  // Keyed by the folder's path without the mask, as FolderOfPattern leaves it.
  std::vector<std::pair<std::string, HangingCall>> hangingListings;
  // Upper-case letters, one for each call of MarkMayHang.
  std::string lettersThatMayHang;
  // Asked by both ways of removing a file, DeleteFile and MoveToTrash.
  std::vector<std::pair<std::string, HangingCall>> hangingDeletions;
  std::vector<std::pair<std::string, HangingCall>> hangingPathQueries;
  std::array<Drive, 26> drives;
  // Only ever grows, so the inode of a removed entry is not given to a later one.
  std::uint64_t nextInode = 2;
  // A count that stands in for time: each creation or rewrite moves it on by one, so successive
  // changes get different times however fast the test runs.
  std::int64_t clock = 1000;
  // Indexed as the drives are, but kept apart from them, so removing or replacing a drive leaves
  // its count.
  std::array<int, 26> accessCounts{};
};

// Each folder listed by its path, as FindFirst lists it.
class FakeFileSystem::FolderOfWalk final : public platform::WalkedFolder {
 public:
  FolderOfWalk(std::shared_ptr<Machine> machine, std::string prefix)
      : m_machine(std::move(machine)), m_prefix(std::move(prefix)) {}

  std::unique_ptr<platform::FolderEnumeration> List() override {
    // The path is looked up anew at each listing, so changes made since the walk was opened are
    // seen. Exact matching keeps the walk from entering a folder whose name differs in case.
    return m_machine->FindFirst(m_prefix + "\\*.*", NameMatching::Exact);
  }
  // Does not check that the folder exists; a missing one shows when List returns null.
  std::unique_ptr<platform::WalkedFolder> Subfolder(const std::string& name) override {
    return std::make_unique<FolderOfWalk>(m_machine, m_prefix + '\\' + name);
  }

 private:
  std::shared_ptr<Machine> m_machine;
  std::string m_prefix;  // the folder's path without a trailing backslash
};

FakeFileSystem::FakeFileSystem() : m_machine(std::make_shared<Machine>()) {}
FakeFileSystem::~FakeFileSystem() = default;

// Trailing backslashes go because List and Subfolder add their own.
std::unique_ptr<platform::WalkedFolder> FakeFileSystem::OpenWalk(const std::string& folder) {
  return std::make_unique<FolderOfWalk>(m_machine, platform::StripTrailingBackslashes(folder));
}

platform::DriveMask FakeFileSystem::LogicalDrives() {
  platform::DriveMask mask = 0;
  for (std::size_t index = 0; index < m_machine->drives.size(); ++index) {
    if (m_machine->drives[index].present) {
      // Bit 0 is A, so drives A and C give 1 + 4 = 5. A drive without a medium is included.
      mask |= platform::DriveMask{1} << index;
    }
  }
  return mask;
}

// Windows answers the kind from its own drive table, without reaching the medium, so this call
// is not counted as an access.
platform::DriveKind FakeFileSystem::GetDriveKind(const std::string& root) {
  const std::optional<DosPath> path = ParseDosPath(root);
  // Only a root has a kind: "C:\Pod" is answered like a drive that is not there.
  if (!path || !path->components.empty()) {
    return platform::DriveNoRootDirectory;
  }
  const Machine::Drive& drive = m_machine->DriveAt(path->letter);
  return drive.present ? drive.kind : platform::DriveNoRootDirectory;
}

std::optional<platform::VolumeInformation> FakeFileSystem::GetVolumeInformation(
    const std::string& root) {
  // A drive without a medium gives no value, yet the attempt counts as an access.
  const FakeVolume* volume = m_machine->CountedVolume(root);
  if (volume == nullptr) {
    return std::nullopt;
  }
  return platform::VolumeInformation{volume->label, volume->serial};
}

std::optional<std::uint64_t> FakeFileSystem::GetTotalSize(const std::string& root) {
  const FakeVolume* volume = m_machine->CountedVolume(root);
  if (volume == nullptr) {
    return std::nullopt;
  }
  return volume->totalSize;
}

std::unique_ptr<platform::FolderEnumeration> FakeFileSystem::FindFirst(const std::string& pattern,
                                                                       NameMatching matching) {
  return m_machine->FindFirst(pattern, matching);
}

std::uint32_t FakeFileSystem::GetFileAttributes(const std::string& path, NameMatching matching) {
  // The hang comes before the lookup, so the answer tells of the tree as it is once Hang returns.
  HangIfListed(m_machine->hangingPathQueries, path);
  const FakeEntry* entry = m_machine->Lookup(path, true, matching);
  return entry != nullptr ? entry->attributes : platform::InvalidFileAttributes;
}

// Changes only the settable bits and keeps the rest. It fails for a missing entry, for a drive
// root, and for an entry that is no longer the one `identity` describes.
bool FakeFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes,
                                       NameMatching matching,
                                       const platform::FileIdentity& identity) {
  FakeEntry* entry = m_machine->Lookup(path, true, matching);
  // The path can be parsed again without a check here: Lookup finds an entry only for a path that
  // parses.
  if (entry == nullptr || ParseDosPath(path)->components.empty()) {
    return false;
  }
  const FakeVolume& volume = *m_machine->MountedVolume(ParseDosPath(path)->letter);
  // An unknown identity asks for no comparison, and whatever has the name is changed.
  if (identity.Known() && !platform::SameFile(identity, IdentityIn(volume, *entry))) {
    return false;
  }
  // Added back to whatever is asked for, so ".pod" set to read-only alone ends up read-only and
  // hidden.
  const std::uint32_t hidden = HiddenByName(entry->name);
  if (IsFolder(*entry)) {
    entry->attributes = FolderAttributes((attributes & SettableAttributes) | hidden |
                                         (entry->attributes & ~SettableAttributes));
  } else {
    // "Normal" is replaced along with the settable bits, not kept from before. Clearing read-only
    // on a file with no other bit thus leaves zero, which FileAttributes turns into normal.
    const std::uint32_t settable = SettableAttributes | AttributeNormal;
    entry->attributes =
        FileAttributes((attributes & settable) | hidden | (entry->attributes & ~settable));
  }
  return true;
}

DeleteResult FakeFileSystem::DeleteFile(const std::string& path, NameMatching matching,
                                        const platform::FileIdentity& identity) {
  HangIfListed(m_machine->hangingDeletions, path);
  // Refuses a read-only file, unlike MoveToTrash.
  return m_machine->Remove(path, true, matching, identity);
}

bool FakeFileSystem::MayHang(const std::string& root) {
  return !root.empty() &&
         m_machine->lettersThatMayHang.find(UpperLetter(root[0])) != std::string::npos;
}

// Changes only what MayHang answers; calls really hang where a HangingCall is planted for their
// path.
void FakeFileSystem::MarkMayHang(char letter) {
  m_machine->lettersThatMayHang += UpperLetter(letter);
}

// The folder must be spelled as the search pattern has it before the mask, so a root is "C:", not
// "C:\".
void FakeFileSystem::HangListing(const std::string& folder, HangingCall call) {
  m_machine->hangingListings.emplace_back(folder, std::move(call));
}

void FakeFileSystem::HangDeletion(const std::string& file, HangingCall call) {
  m_machine->hangingDeletions.emplace_back(file, std::move(call));
}

// Holds up GetFileAttributes, DirectoryExists and GetStoredName, but not SetFileAttributes.
void FakeFileSystem::HangPathQueries(const std::string& path, HangingCall call) {
  m_machine->hangingPathQueries.emplace_back(path, std::move(call));
}

bool FakeFileSystem::DirectoryExists(const std::string& path) {
  HangIfListed(m_machine->hangingPathQueries, path);
  const FakeEntry* entry = m_machine->Lookup(path, true, NameMatching::ExactOrSoleCaseVariant);
  return entry != nullptr && IsFolder(*entry);
}

std::optional<std::string> FakeFileSystem::GetStoredName(const std::string& path) {
  HangIfListed(m_machine->hangingPathQueries, path);
  const FakeEntry* entry = m_machine->Lookup(path, true, NameMatching::ExactOrSoleCaseVariant);
  if (entry == nullptr || ParseDosPath(path)->components.empty()) {
    return std::nullopt;
  }
  // The spelling of the last component as stored: asked for "C:\PODS" when the folder is "Pods",
  // it gives "Pods". A root has no name to give.
  return entry->name;
}

void FakeFileSystem::AddDrive(char letter, platform::DriveKind kind, std::string label,
                              std::uint32_t serial, std::uint64_t totalSize) {
  // The drive must be present before InsertMedium, which throws otherwise. Whatever the letter
  // held before is dropped, files included.
  m_machine->DriveAt(letter) = Machine::Drive{kind, true, std::nullopt};
  FakeVolume medium;
  medium.label = std::move(label);
  medium.serial = serial;
  medium.totalSize = totalSize;
  InsertMedium(letter, std::move(medium));
}

void FakeFileSystem::AddDriveWithoutMedium(char letter, platform::DriveKind kind) {
  m_machine->DriveAt(letter) = Machine::Drive{kind, true, std::nullopt};
}

void FakeFileSystem::RemoveDrive(char letter) {
  m_machine->DriveAt(letter) = Machine::Drive{};
}

// The new medium comes without the old one's files; only the total size carries over, when there
// was a medium to take it from.
void FakeFileSystem::ChangeMedium(char letter, std::uint32_t newSerial, std::string newLabel) {
  const std::optional<FakeVolume> previous = TakeMedium(letter);
  FakeVolume medium;
  medium.label = std::move(newLabel);
  medium.serial = newSerial;
  if (previous) {
    medium.totalSize = previous->totalSize;
  }
  InsertMedium(letter, std::move(medium));
}

std::optional<FakeVolume> FakeFileSystem::TakeMedium(char letter) {
  // Moving out of an optional leaves it holding a moved-from value; the exchange empties the
  // drive. The volume returned keeps its files, and can be put back with InsertMedium.
  return std::exchange(m_machine->DriveAt(letter).medium, std::nullopt);
}

void FakeFileSystem::InsertMedium(char letter, FakeVolume medium) {
  Machine::Drive& drive = m_machine->DriveAt(letter);
  if (!drive.present) {
    throw std::invalid_argument(std::string("No drive to insert a medium into: ") + letter + ":");
  }
  // Without the folder bit on the root, Walk would not go below it.
  medium.root.attributes = FolderAttributes(medium.root.attributes);
  drive.medium = std::move(medium);
}

void FakeFileSystem::AddFile(const std::string& path, std::uint64_t size,
                             std::uint32_t attributes) {
  m_machine->Build(path, false, size, attributes);
}

void FakeFileSystem::AddFolder(const std::string& path, std::uint32_t attributes) {
  m_machine->Build(path, true, 0, attributes);
}

// The inode and birth time stay: this is the same file with new contents.
void FakeFileSystem::RewriteFile(const std::string& path, std::uint64_t newSize) {
  FakeEntry& file = m_machine->Existing(path);
  file.size = newSize;
  file.modificationTime = ++m_machine->clock;
}

// The inode and size stay, so only the times tell the new file from the old.
void FakeFileSystem::RecreateFile(const std::string& path) {
  FakeEntry& file = m_machine->Existing(path);
  file.birthTime = ++m_machine->clock;
  file.modificationTime = file.birthTime;
}

// Takes out an entry whatever its attributes or planted failures, a folder with all below it, and
// counts no access. Names must match exactly, and a missing entry throws.
void FakeFileSystem::RemoveEntry(const std::string& path) {
  const std::optional<DosPath> parsed = ParseDosPath(path);
  FakeVolume* volume = parsed ? m_machine->MountedVolume(parsed->letter) : nullptr;
  FakeEntry* folder = volume != nullptr && !parsed->components.empty()
                          ? Walk(volume->root, parsed->components, parsed->components.size() - 1,
                                 NameMatching::Exact)
                          : nullptr;
  FakeEntry* entry = folder != nullptr
                         ? FindChild(*folder, parsed->components.back(), NameMatching::Exact)
                         : nullptr;
  if (entry == nullptr) {
    throw std::invalid_argument("No such file or folder: " + path);
  }
  // The entry lies inside the list, so its distance from the first element is its index.
  folder->children.erase(folder->children.begin() + (entry - folder->children.data()));
}

// The mark sits on the folder itself, which must exist by now; FindFirst then returns null for it,
// as for a missing folder.
void FakeFileSystem::FailListing(const std::string& folder) {
  m_machine->Existing(folder).listingFails = true;
}

// DeleteFile and MoveToTrash then both report a refusal with EACCES.
void FakeFileSystem::FailDeletion(const std::string& file) {
  m_machine->Existing(file).deletionFails = true;
}

void FakeFileSystem::RaiseOnDeletion(const std::string& file) {
  m_machine->Existing(file).deletionRaises = true;
}

// The file is still listed, with its name and attributes, but with size zero and an unknown
// identity.
void FakeFileSystem::FailStatus(const std::string& file) {
  m_machine->Existing(file).statusFails = true;
}

// The listing ends early without any sign of failure: the reader just sees Next return false.
void FakeFileSystem::EndListingAfter(const std::string& folder, std::size_t count) {
  m_machine->Existing(folder).listingLimit = count;
}

DeleteResult FakeFileSystem::MoveToTrash(const std::string& path, NameMatching matching,
                                         const platform::FileIdentity& identity) {
  HangIfListed(m_machine->hangingDeletions, path);
  // Read-only files go to the trash too; all other checks are those of DeleteFile.
  return m_machine->Remove(path, false, matching, identity);
}

// Counts no access, so a test can look at the tree without changing the counts it checks. The
// pointer is good only until the tree changes.
const FakeEntry* FakeFileSystem::Find(const std::string& path) const {
  const std::optional<DosPath> parsed = ParseDosPath(path);
  const FakeVolume* volume = parsed ? m_machine->MountedVolume(parsed->letter) : nullptr;
  return volume != nullptr ? Resolve(volume->root, *parsed, NameMatching::ExactOrSoleCaseVariant)
                           : nullptr;
}

// Gives the identity the entry has now, or an empty one when nothing is there; a test can take it
// before a change and pass it to a deletion after.
platform::FileIdentity FakeFileSystem::IdentityOf(const std::string& path) const {
  const FakeEntry* entry = Find(path);
  return entry != nullptr
             ? IdentityIn(*m_machine->MountedVolume(ParseDosPath(path)->letter), *entry)
             : platform::FileIdentity{};
}

int FakeFileSystem::AccessCount(char letter) const {
  return m_machine->accessCounts[LetterIndex(letter)];
}

void FakeFileSystem::ResetAccessCounts() {
  m_machine->accessCounts.fill(0);
}

// Takes the whole listing at once. Null means the folder could not be listed; an empty folder
// gives an enumeration whose first Next returns false.
std::unique_ptr<platform::FolderEnumeration> FakeFileSystem::Machine::FindFirst(
    const std::string& pattern, NameMatching matching) {
  const std::optional<std::string> folderPath = FolderOfPattern(pattern);
  if (!folderPath) {
    return nullptr;
  }
  // The hang comes before the folder is read, so entries added or removed during it show in the
  // listing.
  HangIfListed(hangingListings, *folderPath);
  const FakeEntry* folder = Lookup(*folderPath, true, matching);
  if (folder == nullptr || !IsFolder(*folder) || folder->listingFails) {
    return nullptr;
  }
  const FakeVolume& volume = *MountedVolume(ParseDosPath(*folderPath)->letter);
  std::vector<ListedEntry> entries;
  entries.reserve(folder->children.size());
  for (const FakeEntry& child : folder->children) {
    if (child.statusFails) {
      entries.push_back({child.name, child.attributes, 0, {}});
    } else {
      entries.push_back({child.name, child.attributes, child.size, IdentityIn(volume, child)});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const ListedEntry& left, const ListedEntry& right) {
    return PrecedesInNtfsOrder(left.name, right.name);
  });
  // Cut after sorting, so the first names in order remain: "b", "A" and "c" limited to 2 give "A"
  // and "b".
  if (folder->listingLimit && *folder->listingLimit < entries.size()) {
    entries.resize(*folder->listingLimit);
  }
  return std::make_unique<FakeFolderEnumeration>(std::move(entries));
}

FakeFileSystem::Machine::Drive& FakeFileSystem::Machine::DriveAt(char letter) {
  return drives[LetterIndex(letter)];
}

const FakeFileSystem::Machine::Drive& FakeFileSystem::Machine::DriveAt(char letter) const {
  return drives[LetterIndex(letter)];
}

// Null for an absent drive and for an empty one alike.
FakeVolume* FakeFileSystem::Machine::MountedVolume(char letter) {
  Drive& drive = DriveAt(letter);
  return drive.present && drive.medium ? &*drive.medium : nullptr;
}

const FakeVolume* FakeFileSystem::Machine::MountedVolume(char letter) const {
  const Drive& drive = DriveAt(letter);
  return drive.present && drive.medium ? &*drive.medium : nullptr;
}

// Takes only a drive root; any other path gives null and is not counted.
const FakeVolume* FakeFileSystem::Machine::CountedVolume(const std::string& root) {
  const std::optional<DosPath> path = ParseDosPath(root);
  if (!path || !path->components.empty()) {
    return nullptr;
  }
  ++accessCounts[LetterIndex(path->letter)];
  return MountedVolume(path->letter);
}

FakeEntry* FakeFileSystem::Machine::Lookup(const std::string& path, bool counted,
                                           NameMatching matching) {
  const std::optional<DosPath> parsed = ParseDosPath(path);
  if (!parsed) {
    return nullptr;
  }
  // Counted before the medium is looked for, so attempts that find nothing count as well. Calls
  // made to prepare a test pass false.
  if (counted) {
    ++accessCounts[LetterIndex(parsed->letter)];
  }
  FakeVolume* volume = MountedVolume(parsed->letter);
  return volume != nullptr ? Resolve(volume->root, *parsed, matching) : nullptr;
}

// For calls that plant something on an entry: a wrong path throws at once, so the test does not
// run on without its failure in place.
FakeEntry& FakeFileSystem::Machine::Existing(const std::string& path) {
  FakeEntry* entry = Lookup(path, false, NameMatching::ExactOrSoleCaseVariant);
  if (entry == nullptr) {
    throw std::invalid_argument("No such file or folder: " + path);
  }
  return *entry;
}

// Adds one entry and the missing folders above it: "C:\A\B\F.TXT" makes A and B when they are not
// there. Names match exactly, so "Pod" and "pod" can stand side by side.
void FakeFileSystem::Machine::Build(const std::string& path, bool isFolder, std::uint64_t size,
                                    std::uint32_t attributes) {
  const std::optional<DosPath> parsed = ParseDosPath(path);
  if (!parsed || parsed->components.empty()) {
    throw std::invalid_argument("Not a path below a drive root: " + path);
  }
  FakeVolume* volume = MountedVolume(parsed->letter);
  if (volume == nullptr) {
    throw std::invalid_argument("No drive with a medium for: " + path);
  }
  FakeEntry* folder = &volume->root;
  const std::vector<std::string>& components = parsed->components;
  for (std::size_t index = 0; index + 1 < components.size(); ++index) {
    FakeEntry* child = FindChild(*folder, components[index], NameMatching::Exact);
    if (child == nullptr) {
      // Growing this list may move its elements, but `folder` itself lies in its own parent's
      // list, or is the root, and stays where it is.
      child = &folder->children.emplace_back();
      GiveNewIdentity(*child);
      child->name = components[index];
      child->attributes = AttributeDirectory | HiddenByName(child->name);
    } else if (!IsFolder(*child)) {
      throw std::invalid_argument("A file stands in the way of: " + path);
    }
    folder = child;
  }
  FakeEntry* existing = FindChild(*folder, components.back(), NameMatching::Exact);
  // Only a folder added over a folder is accepted; a file is never replaced.
  if (existing != nullptr && (!isFolder || !IsFolder(*existing))) {
    throw std::invalid_argument("Already exists: " + path);
  }
  attributes |= HiddenByName(components.back());
  // The existing folder takes the new attributes and keeps its contents and identity.
  if (existing != nullptr) {
    existing->attributes = FolderAttributes(attributes);
    return;
  }
  FakeEntry& added = folder->children.emplace_back();
  GiveNewIdentity(added);
  added.name = components.back();
  added.attributes = isFolder ? FolderAttributes(attributes) : FileAttributes(attributes);
  added.size = isFolder ? 0 : size;
}

// Birth and modification start equal; a rewrite later moves only the second.
void FakeFileSystem::Machine::GiveNewIdentity(FakeEntry& entry) {
  entry.inode = nextInode++;
  entry.birthTime = ++clock;
  entry.modificationTime = entry.birthTime;
}

// Serves deletion and trash alike. The order of the checks decides which outcome is reported when
// several apply, and the tree changes only once all have passed.
DeleteResult FakeFileSystem::Machine::Remove(const std::string& path, bool honourReadOnly,
                                             NameMatching matching,
                                             const platform::FileIdentity& identity) {
  using Outcome = DeleteResult::Outcome;
  const std::optional<DosPath> parsed = ParseDosPath(path);
  if (!parsed) {
    return {Outcome::NotFound, 0};
  }
  // Counted before the medium is looked for, as in Lookup.
  ++accessCounts[LetterIndex(parsed->letter)];
  FakeVolume* volume = MountedVolume(parsed->letter);
  if (volume == nullptr) {
    return {Outcome::NotFound, 0};
  }
  if (parsed->components.empty()) {
    return {Outcome::Folder, 0};
  }
  // Finds the parent, not just the entry, because removal takes the entry out of its parent's
  // list.
  FakeEntry* folder =
      Walk(volume->root, parsed->components, parsed->components.size() - 1, matching);
  FakeEntry* file = folder != nullptr && IsFolder(*folder)
                        ? FindChild(*folder, parsed->components.back(), matching)
                        : nullptr;
  if (file == nullptr || (parsed->endsWithSeparator && !IsFolder(*file))) {
    return {Outcome::NotFound, 0};
  }
  // Checked before the kind of entry and the planted failures, so a file replaced by another, or
  // by a folder, is reported as changed.
  if (identity.Known() && !platform::SameFile(identity, IdentityIn(*volume, *file))) {
    return {Outcome::Changed, 0};
  }
  if (IsFolder(*file)) {
    return {Outcome::Folder, 0};
  }
  // Comes before the raising mark, so a file with both marks is refused and does not throw.
  if (file->deletionFails) {
    return {Outcome::Refused, EACCES};
  }
  if (file->deletionRaises) {
    throw std::runtime_error("the deletion of " + path + " raised");
  }
  if (honourReadOnly && (file->attributes & AttributeReadOnly) != 0) {
    return {Outcome::ReadOnly, 0};
  }
  // As in RemoveEntry, the distance from the first element is the index. Later siblings move up,
  // so pointers into this list are no longer good.
  folder->children.erase(folder->children.begin() + (file - folder->children.data()));
  return {Outcome::Removed, 0};
}

}  // namespace test_support
