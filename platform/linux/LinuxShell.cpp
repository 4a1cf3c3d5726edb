#include "platform/linux/LinuxShell.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/TextTools.h"
#include "platform/linux/EntryStatus.h"
#include "platform/linux/FolderWithoutLinks.h"
#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {

namespace {

// The upper-case drive letter of a path that is "e:" or begins with "e:\"; nothing otherwise.
std::optional<char> DriveLetter(const std::string& path) {
  if (path.size() < 2 || path[1] != ':' || (path.size() > 2 && path[2] != '\\')) {
    return std::nullopt;
  }
  const char letter = AsciiUpper(path[0]);
  if (letter < 'A' || letter > 'Z') {
    return std::nullopt;
  }
  return letter;
}

const char* KindName(DriveKind kind) {
  switch (kind) {
    case DriveRemovable:
      return "Disque amovible";
    case DriveFixed:
      return "Disque local";
    case DriveRemote:
      return "Lecteur réseau";
    case DriveCdRom:
      return "Lecteur CD";
    case DriveRamDisk:
      return "Disque virtuel";
    default:
      return "Lecteur";
  }
}

}  // namespace

std::vector<std::string> SplitShellPathList(const std::string& pathList) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < pathList.size() && pathList[start] != '\0') {
    const auto end = pathList.find('\0', start);
    paths.push_back(
        pathList.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return paths;
}

LinuxShell::LinuxShell(PathMapping toUnixPath, ListedFileFinder findListedFile,
                       DriveKindReader driveKind, VolumeLabelReader volumeLabel, Trash trash,
                       UrlOpener openUrl)
    : m_toUnixPath(std::move(toUnixPath)),
      m_findListedFile(std::move(findListedFile)),
      m_driveKind(std::move(driveKind)),
      m_volumeLabel(std::move(volumeLabel)),
      m_trash(std::move(trash)),
      m_openUrl(std::move(openUrl)) {}

ShellDeleteResult LinuxShell::DeleteWithUndo(const std::string& pathList, std::uint32_t flags,
                                             std::span<const FileIdentity> identities,
                                             ShellDeletionProgress* progress) {
  ShellDeleteResult outcome;
  const bool allowUndo = (flags & ShellFlagAllowUndo) != 0;
  const std::vector<std::string> paths = SplitShellPathList(pathList);
  for (std::size_t index = 0; index < paths.size(); ++index) {
    const FileIdentity identity = index < identities.size() ? identities[index] : FileIdentity{};
    const bool stopped =
        outcome.notReached > 0 || (progress != nullptr && progress->StopRequested());
    if (stopped) {
      ++outcome.notReached;
    }
    const Removal removal = stopped ? Removal::Left : RemoveFile(paths[index], allowUndo, identity);
    if (!stopped && progress != nullptr) {
      progress->FileDone(index, removal == Removal::Removed);
    }
    outcome.removed.push_back(removal == Removal::Removed);
    if (!identities.empty()) {
      outcome.changed.push_back(removal == Removal::Changed);
    }
    if (removal != Removal::Removed) {
      outcome.result = 1;
    }
  }
  return outcome;
}

LinuxShell::Removal LinuxShell::RemoveFile(const std::string& dosPath, bool allowUndo,
                                           const FileIdentity& identity) {
  const std::optional<ResolvedEntry> file = m_findListedFile(dosPath);
  if (!file || file->name.empty()) {
    return Removal::Left;
  }
  const int folderFd = file->parent.fd.Get();
  const std::string& name = file->name;
  const auto letter = DriveLetter(dosPath);
  const bool remote = letter && m_driveKind(std::string{*letter, ':', '\\'}) == DriveRemote;
  if (allowUndo && !remote) {
    const Trash::Outcome trashed =
        m_trash.MoveToTrash(folderFd, file->parent.unixPath, name, identity);
    return trashed == Trash::Outcome::Moved     ? Removal::Removed
           : trashed == Trash::Outcome::Changed ? Removal::Changed
                                                : Removal::Left;
  }
  const auto status = ReadEntryStatus(folderFd, name.c_str());
  if (!status || S_ISDIR(status->mode)) {
    return Removal::Left;
  }
  if (identity.Known() && !SameFile(identity, status->identity)) {
    return Removal::Changed;
  }
  return unlinkat(folderFd, name.c_str(), 0) == 0 ? Removal::Removed : Removal::Left;
}

void LinuxShell::OpenAddress(const std::string& address) {
  const std::string url = AddressToUrl(address, m_toUnixPath);
  if (!url.empty() && m_openUrl) {
    m_openUrl(url);
  }
}

std::optional<std::string> LinuxShell::GetDriveDisplayName(const std::string& root) {
  const auto letter = DriveLetter(root);
  if (!letter) {
    return std::nullopt;
  }
  const std::string canonicalRoot{*letter, ':', '\\'};
  const DriveKind kind = m_driveKind(canonicalRoot);
  if (kind == DriveNoRootDirectory) {
    return std::nullopt;
  }
  const auto label = m_volumeLabel(canonicalRoot);
  const std::string name = label && !label->empty() ? *label : KindName(kind);
  return name + " (" + *letter + ":)";
}

}  // namespace platform::linux_fs
