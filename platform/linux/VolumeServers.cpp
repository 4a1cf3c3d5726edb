/*
 * Decides which drives go through a server process and keeps one connection per drive letter and
 * mount, started on first demand and replaced once it has gone. An empty program path turns this
 * off.
 */
#include "platform/linux/VolumeServers.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/linux/VolumeGreeting.h"

namespace platform::linux_fs {

VolumeServers::VolumeServers(std::string program, Served served)
    : m_program(std::move(program)), m_served(served) {}

bool VolumeServers::Serves(const Drive& drive) const {
  return !m_program.empty() && (m_served == Served::EveryDrive || CanHang(drive.mount));
}

std::shared_ptr<VolumeServerConnection> VolumeServers::For(const DriveTable& drives,
                                                           const Drive& drive,
                                                           const std::string& homeTrash) {
  if (m_program.empty()) {
    return nullptr;
  }
  const std::string key = std::string(1, drive.letter) + ' ' + MountKey(drive.mount);
  const std::lock_guard lock(m_mutex);
  // A new key gets a null entry, and the reference lets the assignment below replace it. A failed
  // start leaves null there, so the next call tries again.
  std::shared_ptr<VolumeServerConnection>& server = m_servers[key];
  if (!server || server->Gone()) {
    server = VolumeServerConnection::Start(m_program, WriteGreeting(drives, homeTrash));
  }
  return server;
}

std::string VolumeServers::InstalledProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return {};
  }
  const std::filesystem::path folder = self.parent_path();
  // Looks beside the running executable first; for one in /usr/bin, the second candidate
  // normalizes from /usr/bin/../libexec to /usr/libexec.
  for (const std::filesystem::path& candidate :
       {folder / "vignetrix-volume-server",
        folder / ".." / "libexec" / "vignetrix" / "vignetrix-volume-server"}) {
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate.lexically_normal().string();
    }
  }
  return {};
}

}  // namespace platform::linux_fs
