#include "platform/linux/Trash.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>

#include "platform/linux/EntryStatus.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/PathEscaping.h"
#include "platform/linux/UniqueFd.h"
#include "platform/linux/UnixPath.h"
#include "platform/linux/WriteAll.h"

namespace platform::linux_fs {

namespace {

constexpr std::string_view InfoSuffix = ".trashinfo";

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Keeps the system's reason for a failed call; always false.
bool Failure(int& systemError) {
  systemError = errno;
  return false;
}

// Makes a folder that may already be there; a folder reached through a link is not accepted.
bool MakePrivateFolder(const std::string& path, int& systemError) {
  if (mkdir(path.c_str(), 0700) == 0) {
    return true;
  }
  if (errno != EEXIST) {
    return Failure(systemError);
  }
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    return Failure(systemError);
  }
  systemError = S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  return systemError == 0;
}

// Makes the home trash and its missing parents; its parents may be links (a linked ~/.local).
bool MakeFolderWithParents(const std::string& path, int& systemError) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    systemError = S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    return systemError == 0;
  }
  if (errno != ENOENT || path == "/") {
    return Failure(systemError);
  }
  if (!MakeFolderWithParents(ParentOf(path), systemError)) {
    return false;
  }
  if (mkdir(path.c_str(), 0700) == 0) {
    return true;
  }
  if (errno != EEXIST || stat(path.c_str(), &status) != 0) {
    return Failure(systemError);
  }
  systemError = S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  return systemError == 0;
}

bool MakeTrashSubfolders(const std::string& trashFolder, int& systemError) {
  return MakePrivateFolder(trashFolder + "/files", systemError) &&
         MakePrivateFolder(trashFolder + "/info", systemError);
}

// The device of a path that may not exist yet: the device of its nearest existing ancestor,
// where the missing folders will be made.
std::optional<dev_t> FutureDevice(std::string path) {
  struct stat status {};
  while (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT || path == "/") {
      return std::nullopt;
    }
    path = ParentOf(path);
  }
  return status.st_dev;
}

// The mount an open file lies on, as the kernel numbers it; nothing where /proc cannot tell. Two
// mounts of one device (a bind mount) share its device number, yet a rename between them fails.
std::optional<int> MountIdOf(int fd) {
  std::ifstream information("/proc/self/fdinfo/" + std::to_string(fd));
  std::string key;
  while (information >> key) {
    if (key == "mnt_id:") {
      int mountId = 0;
      return information >> mountId ? std::optional<int>(mountId) : std::nullopt;
    }
    information.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::nullopt;
}

// The mount a path that may not exist yet will lie on: that of its nearest existing ancestor.
std::optional<int> FutureMountId(std::string path) {
  while (true) {
    const UniqueFd folder(open(path.c_str(), O_PATH | O_CLOEXEC));
    if (folder.IsValid()) {
      return MountIdOf(folder.Get());
    }
    if (errno != ENOENT || path == "/") {
      return std::nullopt;
    }
    path = ParentOf(path);
  }
}

// Where a mount is mounted, as this process sees it.
std::optional<std::string> MountPointOf(int mountId) {
  const std::optional<std::string> table = ReadMountInfo("/proc/self/mountinfo");
  if (!table) {
    return std::nullopt;
  }
  for (const MountEntry& mount : ParseMountInfo(*table)) {
    if (mount.mountId == mountId) {
      return mount.mountPoint;
    }
  }
  return std::nullopt;
}

// True when the path is the folder itself or lies below it.
bool IsAtOrBelow(const std::string& path, const std::string& folder) {
  return folder == "/" || path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

// The mount point of the volume holding a canonical folder: its highest ancestor on that device.
std::optional<std::string> TopDirectoryOf(const std::string& folder, dev_t device) {
  std::string current = folder;
  while (current != "/") {
    const std::string parent = ParentOf(current);
    struct stat status {};
    if (stat(parent.c_str(), &status) != 0) {
      return std::nullopt;
    }
    if (status.st_dev != device) {
      break;
    }
    current = parent;
  }
  return current;
}

std::string FormatDeletionDate(std::chrono::system_clock::time_point deleted) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(deleted);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

enum class InfoOutcome { Written, NameTaken, Failed };

InfoOutcome WriteInfoFile(int infoFd, const std::string& infoName, const std::string& text,
                          int& systemError) {
  const int descriptor =
      openat(infoFd, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    systemError = errno;
    return errno == EEXIST ? InfoOutcome::NameTaken : InfoOutcome::Failed;
  }
  bool written = WriteAll(descriptor, text);
  systemError = written ? 0 : errno;
  if (close(descriptor) != 0 && written) {
    systemError = errno;
    written = false;
  }
  if (!written) {
    unlinkat(infoFd, infoName.c_str(), 0);
    return InfoOutcome::Failed;
  }
  return InfoOutcome::Written;
}

// Renames without ever replacing what is there; on file systems that cannot promise that
// atomically, a check just before a plain rename has to do.
int RenameWithoutReplacing(int fromFolderFd, const std::string& fromName, int toFolderFd,
                           const std::string& toName) {
  if (renameat2(fromFolderFd, fromName.c_str(), toFolderFd, toName.c_str(), RENAME_NOREPLACE) ==
      0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return errno;
  }
  struct stat status {};
  if (fstatat(toFolderFd, toName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return renameat(fromFolderFd, fromName.c_str(), toFolderFd, toName.c_str()) == 0 ? 0 : errno;
}

// Why the entry must stay where it is; nothing when it may go.
std::optional<DeleteResult> ReasonToLeave(int folderFd, const std::string& name,
                                          const FileIdentity& identity) {
  using Outcome = DeleteResult::Outcome;
  const auto status = ReadEntryStatus(folderFd, name.c_str());
  if (!status) {
    return DeleteResult{Outcome::NotFound, 0};
  }
  if (identity.Known() && !SameFile(identity, status->identity)) {
    return DeleteResult{Outcome::Changed, 0};
  }
  if (S_ISDIR(status->mode)) {
    return DeleteResult{Outcome::Folder, 0};
  }
  return std::nullopt;
}

DeleteResult Refusal(int systemError) {
  return {DeleteResult::Outcome::Refused, systemError};
}

}  // namespace

Trash::Trash(std::string homeTrashPath, uid_t userId, Clock clock)
    : m_homeTrashPath(std::move(homeTrashPath)), m_userId(userId), m_clock(std::move(clock)) {}

Trash Trash::ForCurrentUser() {
  return Trash(DefaultHomeTrashPath(), getuid());
}

DeleteResult Trash::MoveToTrash(int folderFd, const std::string& unixFolder,
                                const std::string& name, const FileIdentity& identity) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return Refusal(EINVAL);
  }
  if (const auto reason = ReasonToLeave(folderFd, name, identity)) {
    return *reason;
  }
  struct stat folderStatus {};
  if (fstat(folderFd, &folderStatus) != 0) {
    return Refusal(errno);
  }
  int systemError = 0;
  const auto place = TrashOfVolume(unixFolder, folderFd, folderStatus.st_dev, systemError);
  return place ? MoveInto(*place, folderFd, unixFolder, name, identity) : Refusal(systemError);
}

std::optional<Trash::Place> Trash::TrashOfVolume(const std::string& folder, int folderFd,
                                                 dev_t device, int& systemError) const {
  // The volume is told by its mount, where the system tells it: the folder is then never looked
  // up again by its path, which may be too long to use.
  const std::optional<int> folderMount = MountIdOf(folderFd);
  const std::optional<int> homeMount = folderMount ? FutureMountId(m_homeTrashPath) : std::nullopt;
  const bool homeVolume = folderMount && homeMount ? *folderMount == *homeMount
                                                   : FutureDevice(m_homeTrashPath) == device;
  if (homeVolume) {
    if (!MakeFolderWithParents(m_homeTrashPath, systemError) ||
        !MakeTrashSubfolders(m_homeTrashPath, systemError)) {
      return std::nullopt;
    }
    return Place{m_homeTrashPath, {}};
  }
  const auto topDirectory =
      folderMount && homeMount ? MountPointOf(*folderMount) : TopDirectoryOf(folder, device);
  if (!topDirectory || !IsAtOrBelow(folder, *topDirectory)) {
    return std::nullopt;
  }
  const auto trashFolder = TopDirectoryTrash(*topDirectory, systemError);
  if (!trashFolder) {
    return std::nullopt;
  }
  return Place{*trashFolder, *topDirectory};
}

std::optional<std::string> Trash::TopDirectoryTrash(const std::string& topDirectory,
                                                    int& systemError) const {
  const std::string user = std::to_string(m_userId);
  // A shared .Trash is trusted only when an administrator made it sticky, so that no user can
  // remove or replace another user's folder in it; a link could lead anywhere.
  const std::string shared = Join(topDirectory, ".Trash");
  struct stat status {};
  if (lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
      (status.st_mode & S_ISVTX) != 0) {
    const std::string mine = Join(shared, user);
    if (MakeUserFolder(mine, systemError) && MakeTrashSubfolders(mine, systemError)) {
      return mine;
    }
  }
  const std::string own = Join(topDirectory, ".Trash-" + user);
  if (MakeUserFolder(own, systemError) && MakeTrashSubfolders(own, systemError)) {
    return own;
  }
  return std::nullopt;
}

// A folder of another user's, or a link, is no trash of this user's; the system refused nothing.
bool Trash::MakeUserFolder(const std::string& path, int& systemError) const {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return Failure(systemError);
  }
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    return Failure(systemError);
  }
  systemError = 0;
  return S_ISDIR(status.st_mode) && status.st_uid == m_userId;
}

DeleteResult Trash::MoveInto(const Place& place, int folderFd, const std::string& folder,
                             const std::string& name, const FileIdentity& identity) {
  const std::string original = Join(folder, name);
  std::string infoPath;
  if (place.topDirectory.empty()) {
    infoPath = original;
  } else if (place.topDirectory == "/") {
    infoPath = original.substr(1);
  } else {
    infoPath = original.substr(place.topDirectory.size() + 1);
  }
  const std::string infoText = "[Trash Info]\nPath=" + PercentEncodePath(infoPath) +
                               "\nDeletionDate=" + FormatDeletionDate(m_clock()) + "\n";

  // The trash's own folders, opened once: no link put in their place can take the file elsewhere.
  constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const UniqueFd filesFd(open((place.trashFolder + "/files").c_str(), FolderFlags));
  const UniqueFd infoFd(open((place.trashFolder + "/info").c_str(), FolderFlags));
  if (!filesFd.IsValid() || !infoFd.IsValid()) {
    return Refusal(errno);
  }
  const std::string numberKey = place.trashFolder + "/" + name;
  unsigned& number = m_nextNumber.try_emplace(numberKey, 1).first->second;
  for (; number < UINT_MAX; ++number) {
    const std::string candidate = TrashCandidateName(name, number);
    const std::string infoName = candidate + std::string(InfoSuffix);
    int systemError = 0;
    const InfoOutcome outcome = WriteInfoFile(infoFd.Get(), infoName, infoText, systemError);
    if (outcome == InfoOutcome::Failed) {
      return Refusal(systemError);
    }
    if (outcome == InfoOutcome::NameTaken) {
      continue;
    }
    // Writing the .trashinfo took time: the entry is read once more just before it moves, so
    // that the gap between the last look and the move is one system call.
    if (identity.Known()) {
      if (const auto reason = ReasonToLeave(folderFd, name, identity)) {
        unlinkat(infoFd.Get(), infoName.c_str(), 0);
        return *reason;
      }
    }
    const int error = RenameWithoutReplacing(folderFd, name, filesFd.Get(), candidate);
    if (error == 0) {
      ++number;
      if (m_onMoved) {
        m_onMoved(original, place.trashFolder + "/files/" + candidate);
      }
      return {DeleteResult::Outcome::Removed, 0};
    }
    unlinkat(infoFd.Get(), infoName.c_str(), 0);
    if (error != EEXIST) {
      return error == ENOENT ? DeleteResult{DeleteResult::Outcome::NotFound, 0} : Refusal(error);
    }
  }
  return Refusal(0);
}

std::string DefaultHomeTrashPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') {
    return Join(dataHome, "Trash");
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    // Without a usable HOME the trash would land at the root of the file system.
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  return std::string(home != nullptr ? home : "") + "/.local/share/Trash";
}

std::string TrashCandidateName(const std::string& name, unsigned number) {
  // A leading dot starts a hidden name, not an extension; a long tail is no extension either.
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot != 0 && name.size() - dot <= 32;
  std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  // A character, not a one-letter literal, before the string: GCC 12 at -O3 warns falsely
  // (-Wrestrict) about a literal inserted in front of a string.
  const std::string suffix = number > 1 ? '.' + std::to_string(number) : std::string();

  const std::size_t room = NAME_MAX - InfoSuffix.size();
  const std::size_t fixed = suffix.size() + extension.size();
  if (stem.size() + fixed > room) {
    std::size_t length = fixed < room ? room - fixed : 0;
    // Cut between characters, never inside a UTF-8 sequence.
    while (length > 0 && (static_cast<unsigned char>(stem[length]) & 0xC0) == 0x80) {
      --length;
    }
    stem.resize(length);
  }
  return stem + suffix + extension;
}

}  // namespace platform::linux_fs
