#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/PathMapping.h"
#include "platform/Process.h"

namespace platform::linux_fs {

// The running process. Paths are handed out as DOS paths through `toDosPath`, and the DOS paths of
// settings files found through `toUnixPath`, as the program's files are; when a path cannot be
// mapped:
// - ExecutablePath is empty (no folder beside the program can then be found);
// - CurrentDirectory is empty (a folder removed while the process stood in it, or one on a volume
//   that is no drive, must never stand for another one);
// - TemporaryFolder tries $TMPDIR, then /tmp, then gives "C:\";
// - UserSettingsFolder is empty;
// - TrustSettingsFile trusts the path, which holds nothing the program can read.
class LinuxProcess final : public platform::Process {
 public:
  // The arguments as main receives them: argv[0], the program's name, is left out.
  LinuxProcess(int argc, const char* const* argv, PathMapping toDosPath, PathMapping toUnixPath);
  // The arguments already without the program's name.
  LinuxProcess(std::vector<std::string> arguments, PathMapping toDosPath, PathMapping toUnixPath);

  std::string ExecutablePath() override;
  std::vector<std::string> Arguments() override { return m_arguments; }
  std::string CurrentDirectory() override;
  std::string TemporaryFolder() override;
  bool IsModernSystem() override { return true; }
  // Whether this user may make files in the folder of /proc/self/exe and, when the named file is
  // there already, replace it.
  bool CanWriteProgramFolder(const std::string& fileName) override;
  // $XDG_CONFIG_HOME/Vignetrix (by default ~/.config/Vignetrix), made private to the user when
  // it has to be created, unless ReadSettingsOnly was called. Its path is given with the links on
  // its way followed (a folder of dotfiles linked there), as DOS paths never go through a link.
  std::string UserSettingsFolder() override;
  // Judged for the effective user.
  SettingsFileTrust TrustSettingsFile(const std::string& dosPath) override;

  // For a program that only reads its settings: UserSettingsFolder then names the folder without
  // making it, so that looking for a file there leaves nothing behind.
  void ReadSettingsOnly() { m_makesSettingsFolder = false; }

 private:
  std::optional<std::string> Map(const std::string& unixPath) const;

  std::vector<std::string> m_arguments;
  PathMapping m_toDosPath;
  PathMapping m_toUnixPath;
  bool m_makesSettingsFolder = true;
};

}  // namespace platform::linux_fs
