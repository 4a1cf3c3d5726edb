#include "platform/linux/FolderWithoutLinks.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::linux_fs {
namespace {

constexpr int FolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::atomic<bool> openat2Refused{false};

// What RESOLVE_NO_SYMLINKS does, one name at a time.
UniqueFd OpenStepByStep(const std::string& absolutePath) {
  UniqueFd folder(::open("/", FolderOpenFlags));
  std::size_t start = 1;
  while (folder.IsValid() && start < absolutePath.size()) {
    const auto slash = absolutePath.find('/', start);
    const std::size_t end = slash == std::string::npos ? absolutePath.size() : slash;
    const std::string name = absolutePath.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") {
      continue;
    }
    const int child = ::openat(folder.Get(), name.c_str(), FolderOpenFlags);
    const int error = errno;
    folder.Reset(child);
    errno = error;
  }
  return folder;
}

}  // namespace

UniqueFd OpenFolderWithoutLinks(const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != '/') {
    errno = EINVAL;
    return UniqueFd();
  }
  if (openat2Refused.load(std::memory_order_relaxed)) {
    return OpenStepByStep(absolutePath);
  }
  open_how how{};
  how.flags = FolderOpenFlags;
  how.resolve = RESOLVE_NO_SYMLINKS;
  UniqueFd fd(
      static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, absolutePath.c_str(), &how, sizeof how)));
  // Older kernels answer ENOSYS, container sandboxes EPERM.
  if (fd.IsValid() || (errno != ENOSYS && errno != EPERM)) {
    return fd;
  }
  openat2Refused.store(true, std::memory_order_relaxed);
  return OpenStepByStep(absolutePath);
}

}  // namespace platform::linux_fs
