#include "platform/linux/LinuxShell.h"

#include "platform/TextTools.h"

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

LinuxShell::LinuxShell(FileSystem& files, PathMapping toUnixPath, UrlOpener openUrl)
    : m_files(files), m_toUnixPath(std::move(toUnixPath)), m_openUrl(std::move(openUrl)) {}

ShellDeleteResult LinuxShell::DeleteWithUndo(const std::string& pathList, std::uint32_t flags,
                                             std::span<const FileIdentity> identities,
                                             ShellDeletionProgress* progress) {
  using Outcome = DeleteResult::Outcome;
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
    // The paths name the files listed: a file that differs only in case is another one.
    constexpr NameMatching exact = NameMatching::Exact;
    const DeleteResult result = stopped     ? DeleteResult{}
                                : allowUndo ? m_files.MoveToTrash(paths[index], exact, identity)
                                            : m_files.DeleteFile(paths[index], exact, identity);
    if (!stopped && progress != nullptr) {
      progress->FileDone(index, bool(result));
    }
    outcome.removed.push_back(bool(result));
    if (!identities.empty()) {
      outcome.changed.push_back(result.outcome == Outcome::Changed);
    }
    if (!result) {
      outcome.result = 1;
    }
  }
  return outcome;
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
  const DriveKind kind = m_files.GetDriveKind(canonicalRoot);
  if (kind == DriveNoRootDirectory) {
    return std::nullopt;
  }
  const auto volume = m_files.GetVolumeInformation(canonicalRoot);
  const std::string name = volume && !volume->label.empty() ? volume->label : KindName(kind);
  return name + " (" + *letter + ":)";
}

LinuxShell MakeLinuxShell(LinuxFileSystem& files, LinuxShell::UrlOpener openUrl) {
  return LinuxShell(
      files, [&files](const std::string& path) { return files.ToUnixPath(path); },
      std::move(openUrl));
}

}  // namespace platform::linux_fs
