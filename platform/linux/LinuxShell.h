#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "platform/Shell.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/ShellAddress.h"

namespace platform::linux_fs {

// The shell of a Linux desktop: the freedesktop.org trash, the desktop's preferred programs.
class LinuxShell final : public Shell {
 public:
  // Hands a URL to the desktop. A program without a desktop gives none and opens nothing, so
  // that it needs no graphical library.
  using UrlOpener = std::function<void(const std::string& url)>;

  // The files, their drives and their trash are those of `files`; `toUnixPath` turns a document's
  // DOS path into the Unix path the desktop opens.
  LinuxShell(FileSystem& files, PathMapping toUnixPath, UrlOpener openUrl = {});

  // Asks nothing. With ShellFlagAllowUndo a file goes to the trash of the file system, which
  // deletes network files for good; without it every file is deleted for good. Directories are
  // refused, and so is a file found only through a name that differs in case from the one given.
  std::vector<DeleteResult> DeleteWithUndo(std::span<const std::string> paths, std::uint32_t flags,
                                           std::span<const FileIdentity> identities,
                                           ShellDeletionProgress* progress) override;
  using Shell::DeleteWithUndo;

  void OpenAddress(const std::string& address) override;

  // "Label (E:)", or the kind of the drive in French when its volume has no label: "Disque
  // local", "Disque amovible", "Lecteur réseau", "Lecteur CD", "Disque virtuel", "Lecteur".
  std::optional<std::string> GetDriveDisplayName(const std::string& root) override;

 private:
  FileSystem& m_files;
  PathMapping m_toUnixPath;
  UrlOpener m_openUrl;
};

// The shell over the machine's drives, as the window and the command line both use it.
LinuxShell MakeLinuxShell(LinuxFileSystem& files, LinuxShell::UrlOpener openUrl = {});

}  // namespace platform::linux_fs
