#include "app/LinuxMachine.h"

#include <filesystem>
#include <system_error>

#include "platform/desktop/DesktopAddress.h"
#include "platform/linux/Trash.h"

namespace app {

using platform::linux_fs::Trash;

LinuxMachine::LinuxMachine(int argc, char** argv)
    : m_fileSystem(m_drives),
      m_process(argc, argv,
                [this](const std::string& path) { return m_fileSystem.ToDosPath(path); }),
      m_shell([this](const std::string& path) { return m_fileSystem.ToUnixPath(path); },
              [this](const std::string& path) { return m_fileSystem.FindListedFile(path); },
              [this](const std::string& root) { return m_fileSystem.GetDriveKind(root); },
              [this](const std::string& root) -> std::optional<std::string> {
                const auto volume = m_fileSystem.GetVolumeInformation(root);
                return volume ? std::optional<std::string>(volume->label) : std::nullopt;
              },
              Trash::ForCurrentUser(), platform::desktop::OpenUrl),
      m_icons(m_fileSystem),
      m_shares([this](const std::string& path) { return m_fileSystem.ToDosPath(path); }),
      m_devices(m_drives) {}

std::string LinuxMachine::DosFolder(const std::string& typed) {
  if (typed.empty() || (typed.size() >= 2 && typed[1] == ':')) {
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
  return {{m_fileSystem, m_shell, m_locale, m_process, m_icons, &m_shares, &m_devices, toDosPath},
          [this](const std::string& path) { return m_fileSystem.ToUnixPath(path); },
          &m_registry,
          nullptr};
}

}  // namespace app
