/*
 * Makes a folder under /tmp, writes a mount table that names it as a mounted volume, and sets a
 * real drive table and file system over the two. The probe answers come from fixed functions, not
 * from devices. On destruction the whole folder is removed.
 */
#include "tests/support/TemporaryDrive.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The mounts in the table are not real, so these answers are fixed: 1u << 30 bytes (1 GiB), not
// removable, reachable.
platform::linux_fs::DriveProbe EveryMountUsable() {
  platform::linux_fs::DriveProbe probe;
  probe.totalSize = [](const std::string&) { return std::optional<std::uint64_t>(1u << 30); };
  probe.isRemovable = [](const platform::linux_fs::MountEntry&) { return false; };
  probe.isReachable = [](const std::string&) { return true; };
  return probe;
}

}  // namespace

TemporaryDrive::TemporaryDrive(bool withNetworkDrive) {
  char pattern[] = "/tmp/vignetrix-drive-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  m_folder = pattern;
  m_volume = m_folder / "vol";
  fs::create_directories(m_volume);
  const fs::path mountInfo = m_folder / "mountinfo";
  std::ofstream table(mountInfo);
  // Lines in the format of /proc/self/mountinfo: the volume is mount 21, and its parent is 20, the
  // root.
  table << "20 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        << "21 20 8:17 / " << m_volume.string() << " rw,relatime shared:2 - ext4 /dev/sdb1 rw\n";
  if (withNetworkDrive) {
    fs::create_directories(NetworkVolume());
    table << "22 20 0:60 / " << NetworkVolume().string()
          << " rw,relatime shared:3 - nfs4 server:/export rw\n";
  }
  // Flushes the buffered lines to the file before the drive table is given its path.
  table.close();
  m_drives =
      std::make_unique<platform::linux_fs::DriveTable>(mountInfo.string(), EveryMountUsable());
  m_fileSystem = std::make_unique<platform::linux_fs::LinuxFileSystem>(
      *m_drives, platform::linux_fs::VolumeProbe::System(),
      platform::linux_fs::Trash(Trash().string(), ::getuid()));
  if (m_drives->Find('D') == nullptr) {
    throw std::runtime_error("the temporary drive got no letter D:");
  }
}

TemporaryDrive::~TemporaryDrive() {
  std::error_code ignored;
  // A test may have taken away the owner's rights, without which remove_all could not empty the
  // folder.
  fs::permissions(m_volume, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(m_folder, ignored);
}

void TemporaryDrive::DestroyFileSystem() {
  // Goes first because it was built on *m_drives.
  m_fileSystem.reset();
  m_drives.reset();
}

fs::path TemporaryDrive::MakeFile(const std::string& relative, const std::string& content) {
  const fs::path path = m_volume / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
  return path;
}

}  // namespace test_support
