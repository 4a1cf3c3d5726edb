#include "platform/linux/LinuxFileSystem.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/DosPathText.h"
#include "platform/linux/DosPath.h"
#include "platform/linux/EntryAttributes.h"
#include "platform/linux/EntryStatus.h"
#include "platform/linux/LinuxFolderEnumeration.h"
#include "platform/linux/LinuxWalkedFolder.h"
#include "platform/linux/NameMapping.h"
#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {
namespace {

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

DosAttributeStore StoreOf(const Drive& drive) {
  return StoreForFileSystem(drive.mount.fileSystemType);
}

// Process-wide settings a walk needs. The folders of the last path opened are held open: deep
// trees need more descriptors than the customary soft limit of 1024. And a deep walk allocates
// and frees path texts of many kilobytes at the top of the heap: returned to the system at each
// free, the memory comes back a page fault at a time.
void PrepareProcessForWalks() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  constexpr int KeptFreeBytes = 64 << 20;
  ::mallopt(M_TRIM_THRESHOLD, KeptFreeBytes);
  ::mallopt(M_TOP_PAD, 16 << 20);
}

// Hidden, system and archive live only where the file system keeps DOS bits. Where they would be
// kept in an extended attribute, one is written only when the file has one already or when the
// bits say something its name and mode cannot. A share keeps them on its server, which is left
// to set them.
bool WritesDosBits(DosAttributeStore store, int entryFd, const std::string& name,
                   std::uint32_t attributes) {
  if (store == DosAttributeStore::CifsAttribute) {
    return false;
  }
  if (store != DosAttributeStore::SambaAttribute) {
    return store != DosAttributeStore::None;
  }
  const bool dotName = name[0] == '.';
  const bool needsStore =
      (attributes & AttributeSystem) != 0 || ((attributes & AttributeHidden) != 0) != dotName;
  return needsStore || ReadHeldDosAttributes(store, entryFd).has_value();
}

// chmod of the descriptor's own entry in /proc reaches the file the descriptor holds, which an
// O_PATH descriptor cannot be given by fchmod.
bool ChangeHeldMode(int entryFd, mode_t mode) {
  return ::chmod(("/proc/self/fd/" + std::to_string(entryFd)).c_str(), mode) == 0;
}

std::size_t OpenFileLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 1024;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

}  // namespace

// Outside a pass, a call closes the folders it opened as it ends.
class LinuxFileSystem::CallScope {
 public:
  explicit CallScope(LinuxFileSystem& fileSystem) : m_fileSystem(fileSystem) {}
  ~CallScope() {
    if (m_fileSystem.m_passes == 0) {
      m_fileSystem.m_resolver.LetGo();
    }
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  LinuxFileSystem& m_fileSystem;
};

LinuxFileSystem::LinuxFileSystem(DriveTable& drives, VolumeProbe volumes, Trash trash)
    : m_drives(drives),
      m_resolver(drives),
      m_volumes(drives, std::move(volumes)),
      m_trash(std::move(trash)) {
  PrepareProcessForWalks();
}

const Drive* LinuxFileSystem::DriveOfRoot(const std::string& root) const {
  if (root.empty()) {
    return nullptr;
  }
  return m_drives.Find(root[0]);
}

DriveMask LinuxFileSystem::LogicalDrives() {
  return m_drives.Mask();
}

bool LinuxFileSystem::MayHang(const std::string& root) {
  const Drive* drive = DriveOfRoot(root);
  return drive != nullptr && CanHang(drive->mount);
}

DriveKind LinuxFileSystem::GetDriveKind(const std::string& root) {
  const Drive* drive = DriveOfRoot(root);
  return drive == nullptr ? DriveNoRootDirectory : drive->kind;
}

std::optional<VolumeInformation> LinuxFileSystem::GetVolumeInformation(const std::string& root) {
  const Drive* drive = DriveOfRoot(root);
  const auto facts = drive == nullptr ? std::nullopt : m_volumes.FactsOf(*drive);
  if (!facts || !facts->serial) {
    return std::nullopt;
  }
  return VolumeInformation{facts->label, *facts->serial};
}

std::optional<std::uint64_t> LinuxFileSystem::GetTotalSize(const std::string& root) {
  const Drive* drive = DriveOfRoot(root);
  const auto facts = drive == nullptr ? std::nullopt : m_volumes.FactsOf(*drive);
  return facts ? facts->totalSize : std::nullopt;
}

std::unique_ptr<FolderEnumeration> LinuxFileSystem::FindFirst(const std::string& pattern,
                                                              NameMatching matching) {
  const CallScope call(*this);
  const auto folderText = FolderOfFindPattern(pattern);
  const auto path = folderText ? ParseDosPath(*folderText) : std::nullopt;
  if (!path) {
    return nullptr;
  }
  auto folder = m_resolver.OpenFolder(*path, matching);
  if (!folder) {
    return nullptr;
  }
  TrashFolderNames trashFolders(folder->unixPath, folder->drive->mount.mountPoint,
                                m_trash.HomeTrashPath(), folder->drive->kind == DriveRemote);
  return std::make_unique<LinuxFolderEnumeration>(
      std::move(folder->fd), std::move(trashFolders), StoreOf(*folder->drive),
      InodeNumberingOf(folder->drive->mount.fileSystemType),
      m_resolver.MountedNamesIn(folder->unixPath));
}

std::optional<ResolvedEntry> LinuxFileSystem::FindEntry(const std::string& path,
                                                        NameMatching matching) {
  const auto parsed = ParseDosPath(path);
  if (!parsed) {
    return std::nullopt;
  }
  auto entry = m_resolver.FindEntry(*parsed, matching);
  // A path that ends in a separator names a folder: a file there is not found, as on Windows.
  if (entry && !entry->name.empty() && EndsWithSeparator(path)) {
    const auto status = ReadEntryStatus(entry->parent.fd.Get(), entry->name.c_str());
    if (!status || !S_ISDIR(status->mode)) {
      return std::nullopt;
    }
  }
  return entry;
}

std::uint32_t LinuxFileSystem::GetFileAttributes(const std::string& path, NameMatching matching) {
  const CallScope call(*this);
  auto entry = FindEntry(path, matching);
  if (!entry) {
    return InvalidFileAttributes;
  }
  if (entry->name.empty()) {
    // A drive's root is a folder and never hidden, whatever its mount point is called.
    return AttributeDirectory;
  }
  const TrashFolderNames trashFolders(entry->parent.unixPath, entry->parent.drive->mount.mountPoint,
                                      m_trash.HomeTrashPath(),
                                      entry->parent.drive->kind == DriveRemote);
  EntryFacts facts;
  facts.folderFd = entry->parent.fd.Get();
  facts.name = entry->name.c_str();
  facts.trashFolders = &trashFolders;
  const std::uint32_t bits = ComputeAttributes(facts, StoreOf(*entry->parent.drive), AllAttributes);
  return facts.statusValid ? bits : InvalidFileAttributes;
}

bool LinuxFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes,
                                        NameMatching matching, const FileIdentity& identity) {
  const CallScope call(*this);
  auto entry = FindEntry(path, matching);
  if (!entry || entry->name.empty()) {
    return false;
  }
  // The entry is held from the moment it is checked, and every change goes to what is held: an
  // entry put in its place since (a link to a file of someone else's) is left alone, and so is
  // whatever such a link leads to.
  const UniqueFd held(
      ::openat(entry->parent.fd.Get(), entry->name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const auto status = held.IsValid() ? ReadHeldStatus(held.Get()) : std::nullopt;
  if (!status || S_ISLNK(status->mode) ||
      (identity.Known() && !SameFile(identity, status->identity))) {
    return false;
  }
  const int heldFd = held.Get();
  const mode_t permissions = status->mode & 07777;
  const mode_t wanted = (attributes & AttributeReadOnly) != 0 ? permissions & ~WriteBits
                        : (permissions & WriteBits) == 0      ? permissions | S_IWUSR
                                                              : permissions;
  const DosAttributeStore store = StoreOf(*entry->parent.drive);
  if (!WritesDosBits(store, heldFd, entry->name, attributes)) {
    return wanted == permissions || ChangeHeldMode(heldFd, wanted);
  }
  // Its owner may give a file new DOS bits only while the file is writable (root may at any
  // time): the bits go before the write bits do, a read-only file is made writable for the
  // moment, and a failure leaves the mode as it was.
  const mode_t writable = (permissions & WriteBits) != 0 ? permissions : permissions | S_IWUSR;
  if (writable != permissions && !ChangeHeldMode(heldFd, writable)) {
    return false;
  }
  const bool written = WriteDosAttributes(store, heldFd, attributes);
  const mode_t settled = written ? wanted : permissions;
  return (settled == writable || ChangeHeldMode(heldFd, settled)) && written;
}

DeleteResult LinuxFileSystem::DeleteFile(const std::string& path, NameMatching matching,
                                         const FileIdentity& identity) {
  const CallScope call(*this);
  using Outcome = DeleteResult::Outcome;
  auto entry = FindEntry(path, matching);
  if (!entry) {
    return {Outcome::NotFound, 0};
  }
  if (entry->name.empty()) {
    return {Outcome::Folder, 0};
  }
  EntryFacts facts;
  facts.folderFd = entry->parent.fd.Get();
  facts.name = entry->name.c_str();
  const std::uint32_t bits =
      ComputeAttributes(facts, StoreOf(*entry->parent.drive), AttributeReadOnly);
  if (!facts.statusValid) {
    return {Outcome::NotFound, 0};
  }
  if (identity.Known() && !SameFile(identity, facts.status.identity)) {
    return {Outcome::Changed, 0};
  }
  if ((bits & AttributeDirectory) != 0) {
    return {Outcome::Folder, 0};
  }
  if ((bits & AttributeReadOnly) != 0) {
    return {Outcome::ReadOnly, 0};
  }
  // Reading the DOS bits took time: the entry is read once more just before it goes, so that the
  // gap between the last look and the removal is one system call.
  if (identity.Known()) {
    const auto status = ReadEntryStatus(facts.folderFd, facts.name);
    if (!status) {
      return {Outcome::NotFound, 0};
    }
    if (!SameFile(identity, status->identity)) {
      return {Outcome::Changed, 0};
    }
  }
  if (::unlinkat(facts.folderFd, entry->name.c_str(), 0) != 0) {
    return {errno == ENOENT ? Outcome::NotFound : Outcome::Refused, errno};
  }
  return {Outcome::Removed, 0};
}

DeleteResult LinuxFileSystem::MoveToTrash(const std::string& path, NameMatching matching,
                                          const FileIdentity& identity) {
  const CallScope call(*this);
  using Outcome = DeleteResult::Outcome;
  const auto entry = FindEntry(path, matching);
  if (!entry) {
    return {Outcome::NotFound, 0};
  }
  if (entry->name.empty()) {
    return {Outcome::Folder, 0};
  }
  const int folderFd = entry->parent.fd.Get();
  if (entry->parent.drive->kind != DriveRemote) {
    return m_trash.MoveToTrash(folderFd, entry->parent.unixPath, entry->name, identity);
  }
  const auto status = ReadEntryStatus(folderFd, entry->name.c_str());
  if (!status) {
    return {Outcome::NotFound, 0};
  }
  if (identity.Known() && !SameFile(identity, status->identity)) {
    return {Outcome::Changed, 0};
  }
  if (S_ISDIR(status->mode)) {
    return {Outcome::Folder, 0};
  }
  if (::unlinkat(folderFd, entry->name.c_str(), 0) != 0) {
    return {errno == ENOENT ? Outcome::NotFound : Outcome::Refused, errno};
  }
  return {Outcome::Removed, 0};
}

std::unique_ptr<WalkedFolder> LinuxFileSystem::OpenWalk(const std::string& folder) {
  const CallScope call(*this);
  const auto path = ParseDosPath(folder);
  errno = 0;
  auto start = path ? m_resolver.OpenWalkStart(*path) : std::nullopt;
  if (!start) {
    // Out of descriptors, the top is named with that cause, as the folders below it would be.
    return std::make_unique<UnreachableWalkedFolder>(errno == EMFILE || errno == ENFILE ? errno
                                                                                        : 0);
  }
  auto setting = std::make_shared<WalkSetting>(OpenFileLimit());
  setting->topDirectory = start->drive->mount.mountPoint;
  setting->store = StoreOf(*start->drive);
  setting->numbering = InodeNumberingOf(start->drive->mount.fileSystemType);
  setting->networkDrive = start->drive->kind == DriveRemote;
  setting->mayHang = CanHang(start->drive->mount);
  setting->homeTrash = m_trash.HomeTrashPath();
  const auto keepPathsTo = [&setting](const std::string& folder) {
    for (std::size_t end = folder.size(); end != std::string::npos && end > 0;
         end = folder.rfind('/', end - 1)) {
      setting->towardsMounts.insert(folder.substr(0, end));
    }
    setting->towardsMounts.insert("/");
  };
  for (auto& [parent, names] : m_resolver.MountedNames()) {
    keepPathsTo(parent);
    setting->mountedNames.emplace(parent, std::move(names));
  }
  // The folders whose listings hold trash folders.
  const std::string& top = start->drive->mount.mountPoint;
  keepPathsTo(top == "/" ? "/.Trash" : top + "/.Trash");
  keepPathsTo(m_trash.HomeTrashPath());
  return std::make_unique<LinuxWalkedFolder>(
      WalkNode::Top(std::move(setting), std::move(start->anchor), std::move(start->unixPath)));
}

bool LinuxFileSystem::DirectoryExists(const std::string& path) {
  const CallScope call(*this);
  const auto parsed = ParseDosPath(path);
  return parsed && m_resolver.FolderExists(*parsed, NameMatching::ExactOrSoleCaseVariant);
}

std::optional<std::string> LinuxFileSystem::GetStoredName(const std::string& path) {
  const CallScope call(*this);
  auto entry = FindEntry(path, NameMatching::ExactOrSoleCaseVariant);
  if (!entry || entry->name.empty()) {
    return std::nullopt;
  }
  return UnixNameToDos(entry->name);
}

std::optional<std::string> LinuxFileSystem::ToUnixPath(const std::string& dosPath,
                                                       NameMatching matching) {
  const CallScope call(*this);
  const auto parsed = ParseDosPath(dosPath);
  auto entry = parsed ? m_resolver.FindEntryOrNewName(*parsed, matching) : std::nullopt;
  if (!entry) {
    return std::nullopt;
  }
  return JoinUnixPath(entry->parent.unixPath, entry->name);
}

void LinuxFileSystem::BeginPass() {
  ++m_passes;
}

void LinuxFileSystem::EndPass() {
  if (m_passes > 0 && --m_passes == 0) {
    m_resolver.LetGo();
  }
}

std::optional<std::string> LinuxFileSystem::ToDosPath(const std::string& unixPath) const {
  std::string remainder;
  const Drive* drive = m_drives.DriveOfUnixPath(unixPath, &remainder);
  if (drive == nullptr) {
    return std::nullopt;
  }
  std::string dosPath = DriveRootOf(drive->letter);
  std::size_t position = 0;
  while (position < remainder.size()) {
    const auto slash = remainder.find('/', position);
    const std::size_t end = slash == std::string::npos ? remainder.size() : slash;
    if (end > position) {
      dosPath = AppendBackslash(std::move(dosPath)) +
                UnixNameToDos(remainder.substr(position, end - position));
    }
    position = end + 1;
  }
  return dosPath;
}

}  // namespace platform::linux_fs
