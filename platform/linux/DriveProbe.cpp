#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/DriveTable.h"
#include "platform/linux/RootProbes.h"
#include "platform/linux/VolumeIdentity.h"

namespace platform::linux_fs {
namespace {

bool IsReachable(const std::string& mountPoint) {
  struct stat status {};
  return ::stat(mountPoint.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::access(mountPoint.c_str(), X_OK) == 0;
}

bool ReadsOne(const std::filesystem::path& file) {
  std::ifstream stream(file);
  char first = 0;
  return stream.get(first) && first == '1';
}

}  // namespace

bool IsRemovableBlockDevice(const std::string& majorMinor, const std::string& sysfsRoot) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root = fs::canonical(sysfsRoot, error);
  if (error) {
    return false;
  }
  fs::path device = fs::canonical(root / "dev" / "block" / majorMinor, error);
  if (error) {
    return false;
  }
  // The device's place in the bus hierarchy: a disk behind a USB or SD-card controller counts as
  // removable even when it reports itself as fixed, as USB hard disks do.
  const std::string busPath = device.lexically_relative(root).generic_string();
  if (busPath.find("/usb") != std::string::npos || busPath.find("/mmc") != std::string::npos) {
    return true;
  }
  if (fs::exists(device / "partition", error)) {
    device = device.parent_path();
  }
  return ReadsOne(device / "removable");
}

DriveProbe DriveProbe::System() {
  DriveProbe probe = MountTableText();
  probe.totalSize = VolumeTotalSize;
  probe.isReachable = IsReachable;
  // The thread that asks waits on the probe's process for as long as it takes: the late answer
  // is kept for the next refresh, and a volume that never answers holds that process alone.
  probe.hangingRoot = [](const std::string& mountPoint) {
    return ProbeRoots({mountPoint}, std::chrono::hours(24 * 365)).front();
  };
  return probe;
}

DriveProbe DriveProbe::MountTableText() {
  DriveProbe probe;
  probe.isRemovable = [](const MountEntry& mount) {
    // Device numbers with major 0 belong to file systems without a block device.
    return mount.majorMinor.rfind("0:", 0) != 0 && IsRemovableBlockDevice(mount.majorMinor);
  };
  return probe;
}

}  // namespace platform::linux_fs
