#include "platform/linux/ExactUnixPath.h"

#include "platform/linux/DosPath.h"
#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {

std::optional<std::string> ExactUnixPath(const DriveTable& drives, const std::string& dosPath) {
  const std::optional<DosPath> parsed = ParseDosPath(dosPath);
  const Drive* drive = parsed ? drives.Find(parsed->letter) : nullptr;
  if (drive == nullptr) {
    return std::nullopt;
  }
  std::string unixPath = drive->mount.mountPoint;
  for (const std::string& name : parsed->components) {
    const std::optional<std::string> unixName = DosNameToUnix(name);
    if (!unixName) {
      return std::nullopt;
    }
    if (unixPath.back() != '/') {
      unixPath += '/';
    }
    unixPath += *unixName;
  }
  return unixPath;
}

}  // namespace platform::linux_fs
