#include "tests/support/FakeFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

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

struct DosPath {
  char letter = 0;
  std::vector<std::string> components;
  bool endsWithSeparator = false;
};

bool IsSeparator(char character) {
  return character == '\\' || character == '/';
}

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
  if (text.size() > 2 && !IsSeparator(text[2])) {
    return std::nullopt;
  }
  DosPath path;
  path.letter = UpperLetter(text[0]);
  std::string component;
  for (std::size_t index = 2; index <= text.size(); ++index) {
    if (index < text.size() && !IsSeparator(text[index])) {
      component += text[index];
      continue;
    }
    if (component == "." || component == "..") {
      return std::nullopt;
    }
    if (!component.empty()) {
      path.components.push_back(std::move(component));
      component.clear();
    }
  }
  path.endsWithSeparator = !path.components.empty() && IsSeparator(text.back());
  return path;
}

bool IsFolder(const FakeEntry& entry) {
  return (entry.attributes & AttributeDirectory) != 0;
}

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
  return (attributes & ~AttributeNormal) != 0 ? attributes & ~AttributeNormal : AttributeNormal;
}

// The exact name first, else the one child equal to it regardless of case: two such children,
// as "Pod" and "pod" asked for as "POD", name neither.
template <typename Entry>
Entry* FindChild(Entry& folder, const std::string& name, NameMatching matching) {
  Entry* variant = nullptr;
  int variants = 0;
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

template <typename Entry>
Entry* Walk(Entry& root, const std::vector<std::string>& components, std::size_t count,
            NameMatching matching) {
  Entry* entry = &root;
  for (std::size_t index = 0; index < count && entry != nullptr; ++index) {
    entry = IsFolder(*entry) ? FindChild(*entry, components[index], matching) : nullptr;
  }
  return entry;
}

template <typename Entry>
Entry* Resolve(Entry& root, const DosPath& path, NameMatching matching) {
  Entry* entry = Walk(root, path.components, path.components.size(), matching);
  if (entry != nullptr && path.endsWithSeparator && !IsFolder(*entry)) {
    return nullptr;
  }
  return entry;
}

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

struct ListedEntry {
  std::string name;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  platform::FileIdentity identity;
};

class FakeFolderEnumeration final : public platform::FolderEnumeration {
 public:
  explicit FakeFolderEnumeration(std::vector<ListedEntry> entries)
      : m_entries(std::move(entries)) {}

  bool Next() override {
    m_current = m_next < m_entries.size() ? &m_entries[m_next++] : nullptr;
    return m_current != nullptr;
  }
  const std::string& Name() const override { return Current().name; }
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

std::optional<std::string> FolderOfPattern(const std::string& pattern) {
  for (const std::string mask : {"\\*.*", "\\*"}) {
    if (pattern.size() >= mask.size() &&
        pattern.compare(pattern.size() - mask.size(), mask.size(), mask) == 0) {
      return pattern.substr(0, pattern.size() - mask.size());
    }
  }
  return std::nullopt;
}

std::size_t LetterIndex(char letter) {
  const char upper = UpperLetter(letter);
  if (upper == 0) {
    throw std::invalid_argument(std::string("Not a drive letter: ") + letter);
  }
  return static_cast<std::size_t>(upper - 'A');
}

}  // namespace

FakeFileSystem::FakeFileSystem() = default;
FakeFileSystem::~FakeFileSystem() = default;

platform::DriveMask FakeFileSystem::LogicalDrives() {
  platform::DriveMask mask = 0;
  for (std::size_t index = 0; index < m_drives.size(); ++index) {
    if (m_drives[index].present) {
      mask |= platform::DriveMask{1} << index;
    }
  }
  return mask;
}

// Windows answers the kind from its own drive table, without reaching the medium, so this call
// is not counted as an access.
platform::DriveKind FakeFileSystem::GetDriveKind(const std::string& root) {
  const std::optional<DosPath> path = ParseDosPath(root);
  if (!path || !path->components.empty()) {
    return platform::DriveNoRootDirectory;
  }
  const Drive& drive = DriveAt(path->letter);
  return drive.present ? drive.kind : platform::DriveNoRootDirectory;
}

std::optional<platform::VolumeInformation> FakeFileSystem::GetVolumeInformation(
    const std::string& root) {
  const FakeVolume* volume = CountedVolume(root);
  if (volume == nullptr) {
    return std::nullopt;
  }
  return platform::VolumeInformation{volume->label, volume->serial};
}

std::optional<std::uint64_t> FakeFileSystem::GetTotalSize(const std::string& root) {
  const FakeVolume* volume = CountedVolume(root);
  if (volume == nullptr) {
    return std::nullopt;
  }
  return volume->totalSize;
}

std::unique_ptr<platform::FolderEnumeration> FakeFileSystem::FindFirst(const std::string& pattern,
                                                                       NameMatching matching) {
  const std::optional<std::string> folderPath = FolderOfPattern(pattern);
  if (!folderPath) {
    return nullptr;
  }
  HangIfListed(m_hangingListings, *folderPath);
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
  if (folder->listingLimit && *folder->listingLimit < entries.size()) {
    entries.resize(*folder->listingLimit);
  }
  return std::make_unique<FakeFolderEnumeration>(std::move(entries));
}

std::uint32_t FakeFileSystem::GetFileAttributes(const std::string& path, NameMatching matching) {
  HangIfListed(m_hangingPathQueries, path);
  const FakeEntry* entry = Lookup(path, true, matching);
  return entry != nullptr ? entry->attributes : platform::InvalidFileAttributes;
}

bool FakeFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes,
                                       NameMatching matching,
                                       const platform::FileIdentity& identity) {
  FakeEntry* entry = Lookup(path, true, matching);
  if (entry == nullptr || ParseDosPath(path)->components.empty()) {
    return false;
  }
  const FakeVolume& volume = *MountedVolume(ParseDosPath(path)->letter);
  if (identity.Known() && !platform::SameFile(identity, IdentityIn(volume, *entry))) {
    return false;
  }
  const std::uint32_t hidden = HiddenByName(entry->name);
  if (IsFolder(*entry)) {
    entry->attributes = FolderAttributes((attributes & SettableAttributes) | hidden |
                                         (entry->attributes & ~SettableAttributes));
  } else {
    const std::uint32_t settable = SettableAttributes | AttributeNormal;
    entry->attributes =
        FileAttributes((attributes & settable) | hidden | (entry->attributes & ~settable));
  }
  return true;
}

DeleteResult FakeFileSystem::DeleteFile(const std::string& path, NameMatching matching,
                                        const platform::FileIdentity& identity) {
  HangIfListed(m_hangingDeletions, path);
  return Remove(path, true, matching, identity);
}

bool FakeFileSystem::MayHang(const std::string& root) {
  return !root.empty() && m_lettersThatMayHang.find(UpperLetter(root[0])) != std::string::npos;
}

void FakeFileSystem::MarkMayHang(char letter) {
  m_lettersThatMayHang += UpperLetter(letter);
}

void FakeFileSystem::HangListing(const std::string& folder, HangingCall call) {
  m_hangingListings.emplace_back(folder, std::move(call));
}

void FakeFileSystem::HangDeletion(const std::string& file, HangingCall call) {
  m_hangingDeletions.emplace_back(file, std::move(call));
}

void FakeFileSystem::HangPathQueries(const std::string& path, HangingCall call) {
  m_hangingPathQueries.emplace_back(path, std::move(call));
}

void FakeFileSystem::HangIfListed(const std::vector<std::pair<std::string, HangingCall>>& hanging,
                                  const std::string& path) {
  for (const auto& [hangingPath, call] : hanging) {
    if (hangingPath == path) {
      call.Hang();
    }
  }
}

bool FakeFileSystem::DirectoryExists(const std::string& path) {
  HangIfListed(m_hangingPathQueries, path);
  const FakeEntry* entry = Lookup(path, true, NameMatching::ExactOrSoleCaseVariant);
  return entry != nullptr && IsFolder(*entry);
}

std::optional<std::string> FakeFileSystem::GetStoredName(const std::string& path) {
  HangIfListed(m_hangingPathQueries, path);
  const FakeEntry* entry = Lookup(path, true, NameMatching::ExactOrSoleCaseVariant);
  if (entry == nullptr || ParseDosPath(path)->components.empty()) {
    return std::nullopt;
  }
  return entry->name;
}

void FakeFileSystem::AddDrive(char letter, platform::DriveKind kind, std::string label,
                              std::uint32_t serial, std::uint64_t totalSize) {
  DriveAt(letter) = Drive{kind, true, std::nullopt};
  FakeVolume medium;
  medium.label = std::move(label);
  medium.serial = serial;
  medium.totalSize = totalSize;
  InsertMedium(letter, std::move(medium));
}

void FakeFileSystem::AddDriveWithoutMedium(char letter, platform::DriveKind kind) {
  DriveAt(letter) = Drive{kind, true, std::nullopt};
}

void FakeFileSystem::RemoveDrive(char letter) {
  DriveAt(letter) = Drive{};
}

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
  return std::exchange(DriveAt(letter).medium, std::nullopt);
}

void FakeFileSystem::InsertMedium(char letter, FakeVolume medium) {
  Drive& drive = DriveAt(letter);
  if (!drive.present) {
    throw std::invalid_argument(std::string("No drive to insert a medium into: ") + letter + ":");
  }
  medium.root.attributes = FolderAttributes(medium.root.attributes);
  drive.medium = std::move(medium);
}

void FakeFileSystem::AddFile(const std::string& path, std::uint64_t size,
                             std::uint32_t attributes) {
  Build(path, false, size, attributes);
}

void FakeFileSystem::AddFolder(const std::string& path, std::uint32_t attributes) {
  Build(path, true, 0, attributes);
}

void FakeFileSystem::RewriteFile(const std::string& path, std::uint64_t newSize) {
  FakeEntry& file = Existing(path);
  file.size = newSize;
  file.modificationTime = ++m_clock;
}

void FakeFileSystem::RecreateFile(const std::string& path) {
  FakeEntry& file = Existing(path);
  file.birthTime = ++m_clock;
  file.modificationTime = file.birthTime;
}

void FakeFileSystem::RemoveEntry(const std::string& path) {
  const std::optional<DosPath> parsed = ParseDosPath(path);
  FakeVolume* volume = parsed ? MountedVolume(parsed->letter) : nullptr;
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
  folder->children.erase(folder->children.begin() + (entry - folder->children.data()));
}

void FakeFileSystem::FailListing(const std::string& folder) {
  Existing(folder).listingFails = true;
}

void FakeFileSystem::FailDeletion(const std::string& file) {
  Existing(file).deletionFails = true;
}

void FakeFileSystem::FailStatus(const std::string& file) {
  Existing(file).statusFails = true;
}

void FakeFileSystem::EndListingAfter(const std::string& folder, std::size_t count) {
  Existing(folder).listingLimit = count;
}

DeleteResult FakeFileSystem::MoveToTrash(const std::string& path, NameMatching matching,
                                         const platform::FileIdentity& identity) {
  HangIfListed(m_hangingDeletions, path);
  return Remove(path, false, matching, identity);
}

const FakeEntry* FakeFileSystem::Find(const std::string& path) const {
  const std::optional<DosPath> parsed = ParseDosPath(path);
  const FakeVolume* volume = parsed ? MountedVolume(parsed->letter) : nullptr;
  return volume != nullptr ? Resolve(volume->root, *parsed, NameMatching::ExactOrSoleCaseVariant)
                           : nullptr;
}

platform::FileIdentity FakeFileSystem::IdentityOf(const std::string& path) const {
  const FakeEntry* entry = Find(path);
  return entry != nullptr ? IdentityIn(*MountedVolume(ParseDosPath(path)->letter), *entry)
                          : platform::FileIdentity{};
}

int FakeFileSystem::AccessCount(char letter) const {
  return m_accessCounts[LetterIndex(letter)];
}

void FakeFileSystem::ResetAccessCounts() {
  m_accessCounts.fill(0);
}

FakeFileSystem::Drive& FakeFileSystem::DriveAt(char letter) {
  return m_drives[LetterIndex(letter)];
}

const FakeFileSystem::Drive& FakeFileSystem::DriveAt(char letter) const {
  return m_drives[LetterIndex(letter)];
}

FakeVolume* FakeFileSystem::MountedVolume(char letter) {
  Drive& drive = DriveAt(letter);
  return drive.present && drive.medium ? &*drive.medium : nullptr;
}

const FakeVolume* FakeFileSystem::MountedVolume(char letter) const {
  const Drive& drive = DriveAt(letter);
  return drive.present && drive.medium ? &*drive.medium : nullptr;
}

const FakeVolume* FakeFileSystem::CountedVolume(const std::string& root) {
  const std::optional<DosPath> path = ParseDosPath(root);
  if (!path || !path->components.empty()) {
    return nullptr;
  }
  ++m_accessCounts[LetterIndex(path->letter)];
  return MountedVolume(path->letter);
}

FakeEntry* FakeFileSystem::Lookup(const std::string& path, bool counted, NameMatching matching) {
  const std::optional<DosPath> parsed = ParseDosPath(path);
  if (!parsed) {
    return nullptr;
  }
  if (counted) {
    ++m_accessCounts[LetterIndex(parsed->letter)];
  }
  FakeVolume* volume = MountedVolume(parsed->letter);
  return volume != nullptr ? Resolve(volume->root, *parsed, matching) : nullptr;
}

FakeEntry& FakeFileSystem::Existing(const std::string& path) {
  FakeEntry* entry = Lookup(path, false, NameMatching::ExactOrSoleCaseVariant);
  if (entry == nullptr) {
    throw std::invalid_argument("No such file or folder: " + path);
  }
  return *entry;
}

void FakeFileSystem::Build(const std::string& path, bool isFolder, std::uint64_t size,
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
  if (existing != nullptr && (!isFolder || !IsFolder(*existing))) {
    throw std::invalid_argument("Already exists: " + path);
  }
  attributes |= HiddenByName(components.back());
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

void FakeFileSystem::GiveNewIdentity(FakeEntry& entry) {
  entry.inode = m_nextInode++;
  entry.birthTime = ++m_clock;
  entry.modificationTime = entry.birthTime;
}

DeleteResult FakeFileSystem::Remove(const std::string& path, bool honourReadOnly,
                                    NameMatching matching, const platform::FileIdentity& identity) {
  using Outcome = DeleteResult::Outcome;
  const std::optional<DosPath> parsed = ParseDosPath(path);
  if (!parsed) {
    return {Outcome::NotFound, 0};
  }
  ++m_accessCounts[LetterIndex(parsed->letter)];
  FakeVolume* volume = MountedVolume(parsed->letter);
  if (volume == nullptr) {
    return {Outcome::NotFound, 0};
  }
  if (parsed->components.empty()) {
    return {Outcome::Folder, 0};
  }
  FakeEntry* folder =
      Walk(volume->root, parsed->components, parsed->components.size() - 1, matching);
  FakeEntry* file = folder != nullptr && IsFolder(*folder)
                        ? FindChild(*folder, parsed->components.back(), matching)
                        : nullptr;
  if (file == nullptr || (parsed->endsWithSeparator && !IsFolder(*file))) {
    return {Outcome::NotFound, 0};
  }
  if (identity.Known() && !platform::SameFile(identity, IdentityIn(*volume, *file))) {
    return {Outcome::Changed, 0};
  }
  if (IsFolder(*file)) {
    return {Outcome::Folder, 0};
  }
  if (file->deletionFails) {
    return {Outcome::Refused, EACCES};
  }
  if (honourReadOnly && (file->attributes & AttributeReadOnly) != 0) {
    return {Outcome::ReadOnly, 0};
  }
  folder->children.erase(folder->children.begin() + (file - folder->children.data()));
  return {Outcome::Removed, 0};
}

}  // namespace test_support
