#pragma once

#include "platform/desktop/ThemeIconSource.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcess.h"
#include "platform/linux/LinuxRegistry.h"
#include "platform/linux/LinuxShareQuery.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/ServedFileSystem.h"
#include "platform/linux/qt/LinuxLocale.h"
#include "platform/linux/qt/MountTableNotifier.h"
#include "ui/main_window/MainForm.h"

namespace app {

// The Linux machine as the main window sees it: the drives of the mount table, the trash of the
// user running the program, the process's own arguments and folders. Every call into a drive
// that may hang is made by a volume server, so that the window's process ends when it is closed
// whatever a volume does.
class LinuxMachine {
 public:
  // The arguments as main receives them, the program's name first; the volume server's
  // executable, by default the one beside the program.
  LinuxMachine(int argc, char** argv,
               std::string volumeServer = platform::linux_fs::VolumeServers::InstalledProgram());

  LinuxMachine(const LinuxMachine&) = delete;
  LinuxMachine& operator=(const LinuxMachine&) = delete;

  ui::MainFormMachine Machine();
  platform::linux_fs::LinuxFileSystem& FileSystem() { return m_fileSystem; }
  // The DOS path of a folder typed as a DOS path or a Unix one (relative to the current folder,
  // links followed); the text as typed when no drive holds it, so that the window names it.
  std::string DosFolder(const std::string& typed);

 private:
  platform::linux_fs::DriveTable m_drives;
  platform::linux_fs::LinuxFileSystem m_fileSystem;
  std::shared_ptr<platform::linux_fs::VolumeServers> m_servers;
  platform::linux_fs::ServedFileSystem m_served;
  platform::linux_fs::LinuxLocale m_locale;
  platform::linux_fs::LinuxProcess m_process;
  platform::linux_fs::LinuxShell m_shell;
  platform::desktop::ThemeIconSource m_icons;
  platform::linux_fs::LinuxShareQuery m_shares;
  platform::linux_fs::MountTableNotifier m_devices;
  platform::linux_fs::LinuxRegistry m_registry;
};

}  // namespace app
