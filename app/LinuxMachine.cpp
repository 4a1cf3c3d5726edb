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
using platform::linux_fs::MakeLinuxShell;

LinuxMachine::LinuxMachine(int argc, char** argv)
    : m_fileSystem(m_drives),
      m_process(
          argc, argv, [this](const std::string& path) { return m_fileSystem.ToDosPath(path); },
          [this](const std::string& path) { return m_fileSystem.ToUnixPath(path); }),
      m_shell(MakeLinuxShell(m_fileSystem, platform::desktop::OpenUrl)),
      m_icons(m_fileSystem),
      m_shares([this](const std::string& path) { return m_fileSystem.ToDosPath(path); }),
      m_devices(m_drives) {}

namespace {

// A file system and a shell over a copy of the drive table, for one worker thread: the drives as
// the window knows them, so that a worker's letters are the window's.
struct WorkerMachine {
  explicit WorkerMachine(const DriveTable& windowDrives)
      : drives(windowDrives), fileSystem(drives), shell(MakeLinuxShell(fileSystem)) {}

  DriveTable drives;
  LinuxFileSystem fileSystem;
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
  const std::filesystem::path target = std::filesystem::canonical(absolute, error);
  return m_fileSystem.ToDosPath(error ? absolute.lexically_normal().string() : target.string())
      .value_or(typed);
}

ui::MainFormMachine LinuxMachine::Machine() {
  const auto toDosPath = [this](const std::string& path) { return m_fileSystem.ToDosPath(path); };
  const auto workerMachine = [this] { return std::make_shared<WorkerMachine>(m_drives); };
  const auto fileSystemForThread = [workerMachine]() -> std::shared_ptr<platform::FileSystem> {
    auto machine = workerMachine();
    return {machine, &machine->fileSystem};
  };
  return {{m_fileSystem, m_shell, m_locale, m_process, m_icons, &m_shares, &m_devices, toDosPath,
           fileSystemForThread},
          [this](const std::string& path) { return m_fileSystem.ToUnixPath(path); },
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
