/*
 * Deletes files, opens addresses and names drives by passing the work to the FileSystem, path
 * mapping and URL opener given at construction. The shell holds only a reference to the file
 * system, so that object must outlive it. Deletion handles the files one after another and
 * collects a result for each one it reaches. Drive naming reduces the root to its letter, then
 * asks the file system for the kind and the volume label.
 */
#include "platform/linux/LinuxShell.h"

#include "platform/DosPathText.h"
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

LinuxShell::LinuxShell(FileSystem& files, PathMapping toUnixPath, UrlOpener openUrl)
    : m_files(files), m_toUnixPath(std::move(toUnixPath)), m_openUrl(std::move(openUrl)) {}

std::vector<DeleteResult> LinuxShell::DeleteWithUndo(std::span<const std::string> paths,
                                                     std::uint32_t flags,
                                                     std::span<const FileIdentity> identities,
                                                     ShellDeletionProgress* progress) {
  const bool allowUndo = (flags & ShellFlagAllowUndo) != 0;
  // The paths name the files listed: a file that differs only in case is another one.
  constexpr NameMatching exact = NameMatching::Exact;
  const FileSystemPass pass(m_files);
  std::vector<DeleteResult> results;
  for (std::size_t index = 0; index < paths.size(); ++index) {
    // The stop is asked for before each file, so a file already begun is finished. Results match
    // paths by index and may be fewer: a stop before the third of five paths returns two results.
    if (progress != nullptr && progress->StopRequested()) {
      break;
    }
    // The identities may be fewer than the paths, or none; a file beyond their end goes with a
    // default FileIdentity.
    const FileIdentity identity = index < identities.size() ? identities[index] : FileIdentity{};
    // An error while one file is removed is that file's: the others still go.
    DeleteResult result;
    try {
      result = allowUndo ? m_files.MoveToTrash(paths[index], exact, identity)
                         : m_files.DeleteFile(paths[index], exact, identity);
    } catch (...) {
      result = FailedDeletion();
    }
    results.push_back(result);
    if (progress != nullptr) {
      progress->FileDone(index, results.back());
    }
  }
  return results;
}

void LinuxShell::OpenAddress(const std::string& address) {
  const std::string url = AddressToUrl(address, m_toUnixPath);
  // An address that gives no URL, or a shell built without an opener, ends here: calling an empty
  // std::function would throw.
  if (!url.empty() && m_openUrl) {
    m_openUrl(url);
  }
}

std::optional<std::string> LinuxShell::GetDriveDisplayName(const std::string& root) {
  const auto letter = DriveLetter(root);
  if (!letter) {
    return std::nullopt;
  }
  const std::string canonicalRoot = DriveRootOf(*letter);
  const DriveKind kind = m_files.GetDriveKind(canonicalRoot);
  if (kind == DriveNoRootDirectory) {
    return std::nullopt;
  }
  const auto volume = m_files.GetVolumeInformation(canonicalRoot);
  // A volume that cannot be read is named like one without a label, by its kind. With the label
  // "USB", both "e:" and "e:\" give "USB (E:)".
  const std::string name = volume && !volume->label.empty() ? volume->label : KindName(kind);
  return name + " (" + *letter + ":)";
}

LinuxShell MakeLinuxShell(LinuxFileSystem& files, LinuxShell::UrlOpener openUrl) {
  // The mapping captures the file system by reference, so it too depends on that object staying
  // alive as long as the shell.
  return LinuxShell(
      files, [&files](const std::string& path) { return files.ToUnixPath(path); },
      std::move(openUrl));
}

}  // namespace platform::linux_fs
