#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DriveKind.h"
#include "platform/Shell.h"
#include "platform/linux/PathResolver.h"
#include "platform/linux/ShellAddress.h"
#include "platform/linux/Trash.h"

namespace platform::linux_fs {

// The paths of a shell path list in order. The list ends at its first empty path, so a list
// that lacks its closing NULs is still read to its end.
std::vector<std::string> SplitShellPathList(const std::string& pathList);

// The shell of a Linux desktop: the freedesktop.org trash, the desktop's preferred programs.
class LinuxShell final : public Shell {
 public:
  // Hands a URL to the desktop. A program without a desktop gives none and opens nothing, so
  // that it needs no graphical library.
  using UrlOpener = std::function<void(const std::string& url)>;
  using DriveKindReader = std::function<DriveKind(const std::string& root)>;
  // The open folder of the file a listed DOS path names, and the file's name in it, each name of
  // the path matched exactly and no link followed; nothing when it is not found.
  using ListedFileFinder = std::function<std::optional<ResolvedEntry>(const std::string& dosPath)>;
  // The label of the volume of a drive root ("E:\"); nothing or empty when it has none.
  using VolumeLabelReader = std::function<std::optional<std::string>(const std::string& root)>;

  LinuxShell(PathMapping toUnixPath, ListedFileFinder findListedFile, DriveKindReader driveKind,
             VolumeLabelReader volumeLabel, Trash trash, UrlOpener openUrl = {});

  // Asks nothing. With ShellFlagAllowUndo a file goes to the trash, except on a remote drive,
  // where it is deleted for good as the Windows shell deletes network files; without it every
  // file is deleted for good. Directories are refused, and so is a file found only through a
  // name that differs in case from the one given. Each file is reached through its folder as the
  // file system holds it open, however long its path.
  ShellDeleteResult DeleteWithUndo(const std::string& pathList, std::uint32_t flags,
                                   std::span<const FileIdentity> identities,
                                   ShellDeletionProgress* progress) override;
  using Shell::DeleteWithUndo;

  void OpenAddress(const std::string& address) override;

  // "Label (E:)", or the kind of the drive in French when its volume has no label: "Disque
  // local", "Disque amovible", "Lecteur réseau", "Lecteur CD", "Disque virtuel", "Lecteur".
  std::optional<std::string> GetDriveDisplayName(const std::string& root) override;

 private:
  enum class Removal { Removed, Changed, Left };
  Removal RemoveFile(const std::string& dosPath, bool allowUndo, const FileIdentity& identity);

  PathMapping m_toUnixPath;
  ListedFileFinder m_findListedFile;
  DriveKindReader m_driveKind;
  VolumeLabelReader m_volumeLabel;
  Trash m_trash;
  UrlOpener m_openUrl;
};

}  // namespace platform::linux_fs
