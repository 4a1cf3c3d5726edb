/*
 * Builds the Linux side of the main window: one drive table, a direct file system over it, and a
 * served file system that puts volume servers in front of it. Path translation to DOS goes through
 * the direct one, while the shell, the icons and the window's own file access go through the
 * served one. Worker threads get a private copy of this set, sharing only the servers.
 */
#include "app/LinuxMachine.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/DosPathText.h"
#include "platform/desktop/DesktopAddress.h"

namespace app {

using platform::linux_fs::DriveTable;
using platform::linux_fs::LinuxFileSystem;
using platform::linux_fs::LinuxShell;
using platform::linux_fs::ServedFileSystem;
using platform::linux_fs::VolumeServers;

namespace {

// The returned shell keeps a reference to `files` inside its path lambda, so `files` has to
// outlive it. Both callers declare the file system before the shell, which makes the shell the
// first to be destroyed.
LinuxShell ShellOver(ServedFileSystem& files, LinuxShell::UrlOpener openUrl = {}) {
  return LinuxShell(
      files, [&files](const std::string& path) { return files.ToUnixPath(path); },
      std::move(openUrl));
}

}  // namespace

// Members are built in the order the header declares them, so the drives and both file systems
// exist before the lambdas given to the process can run. Those lambdas hold `this`, which ties
// them to this one object.
LinuxMachine::LinuxMachine(int argc, char** argv, std::string volumeServer)
    : m_fileSystem(m_drives),
      m_servers(std::make_shared<VolumeServers>(std::move(volumeServer))),
      m_served(m_drives, m_fileSystem, m_servers),
      m_process(
          argc, argv, [this](const std::string& path) { return m_fileSystem.ToDosPath(path); },
          [this](const std::string& path) { return m_served.ToUnixPath(path); }),
      m_shell(ShellOver(m_served, platform::desktop::OpenUrl)),
      m_icons(m_served),
      m_shares([this](const std::string& path) { return m_fileSystem.ToDosPath(path); }),
      m_devices(m_drives) {}

namespace {

// A file system and a shell over a copy of the drive table, for one worker thread: the drives as
// the window knows them, so that a worker's letters are the window's.
struct WorkerMachine {
  WorkerMachine(const DriveTable& windowDrives, std::shared_ptr<VolumeServers> servers)
      : drives(windowDrives),
        direct(drives),
        fileSystem(drives, direct, std::move(servers)),
        shell(ShellOver(fileSystem)) {}

  // The declaration order matters: each member is built over the ones above it.
  DriveTable drives;
  LinuxFileSystem direct;
  ServedFileSystem fileSystem;
  LinuxShell shell;
};

}  // namespace
std::string LinuxMachine::DosFolder(const std::string& typed) {
  if (typed.empty() || platform::HasDriveColon(typed)) {
    return typed;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(typed, error);
  if (error) {
    return typed;
  }
  const std::string written = absolute.lexically_normal().string();
  // Links are followed only where that cannot hold the window before it shows.
  const std::optional<std::string> dosPath = m_fileSystem.ToDosPath(written);
  if (dosPath && m_fileSystem.MayHang(dosPath->substr(0, 3))) {
    return *dosPath;
  }
  // Resolution fails for a folder that does not exist, for example; the normalized path is then
  // translated instead.
  const std::filesystem::path target = std::filesystem::canonical(absolute, error);
  return m_fileSystem.ToDosPath(error ? written : target.string()).value_or(typed);
}

ui::MainFormMachine LinuxMachine::Machine() {
  const auto toDosPath = [this](const std::string& path) { return m_fileSystem.ToDosPath(path); };
  // The drive table is copied when a worker asks for its machine, not when Machine() runs.
  const auto workerMachine = [this] {
    return std::make_shared<WorkerMachine>(m_drives, m_servers);
  };
  const auto fileSystemForThread = [workerMachine]() -> std::shared_ptr<platform::FileSystem> {
    auto machine = workerMachine();
    // The pointer designates the file system but shares ownership of the whole WorkerMachine,
    // keeping its drives alive.
    return {machine, &machine->fileSystem};
  };
  return {{m_served, m_shell, m_locale, m_process, m_icons, &m_shares, &m_devices, toDosPath,
           fileSystemForThread},
          [this](const std::string& path) { return m_served.ToUnixPath(path); },
          &m_registry,
          nullptr,
          std::chrono::microseconds(1000),
          [workerMachine] {
            auto machine = workerMachine();
            return ui::WorkerPlatform{
                std::shared_ptr<platform::FileSystem>(machine, &machine->fileSystem),
                std::shared_ptr<platform::Shell>(machine, &machine->shell)};
          }};
}

}  // namespace app
