#include "tests/support/PrivateMounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/DriveTable.h"
#include "platform/linux/MountTable.h"

namespace test_support {

void IsolateMounts() {
  using platform::linux_fs::MountEntry;
  if (::unshare(CLONE_NEWNS) != 0) {
    return;
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    std::perror("the tests' mounts cannot be made private");
    std::exit(EXIT_FAILURE);
  }
  // Each is taken out of this namespace alone, without a look at it, shallowest first: one below
  // another goes with it.
  std::vector<MountEntry> mounts = platform::linux_fs::ParseMountInfo(
      platform::linux_fs::ReadMountInfo("/proc/self/mountinfo").value_or(std::string()));
  std::stable_sort(mounts.begin(), mounts.end(),
                   [](const MountEntry& left, const MountEntry& right) {
                     return left.mountPoint.size() < right.mountPoint.size();
                   });
  for (const MountEntry& mount : mounts) {
    if (platform::linux_fs::CanHang(mount)) {
      ::umount2(mount.mountPoint.c_str(), MNT_DETACH | UMOUNT_NOFOLLOW);
    }
  }
}

}  // namespace test_support
