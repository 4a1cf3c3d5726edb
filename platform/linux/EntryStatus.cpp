/*
 * Reads mode, size and identity of an entry, by name in an open folder or through a descriptor
 * that holds it. Both ways lead to one reader that prefers statx and changes to fstatat for the
 * rest of the process once statx is refused. On failure errno is left for the caller.
 */
#include "platform/linux/EntryStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cerrno>

namespace platform::linux_fs {
namespace {

constexpr unsigned WantedFields =
    STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;

// Relaxed order is enough: the flag guards no other data, and threads that find out at the same
// time store the same value.
std::atomic<bool> statxRefused{false};

FileIdentity IdentityWithoutBirthTime(std::uint64_t device, std::uint64_t inode, std::uint64_t size,
                                      std::int64_t seconds, std::uint32_t nanoseconds) {
  return {FileIdentity::Basis::SizeAndModificationTime, device, inode, size, seconds, nanoseconds};
}

std::optional<EntryStatus> ReadWithFstatat(int folderFd, const char* name, int flags) {
  struct stat status {};
  if (::fstatat(folderFd, name, &status, flags) != 0) {
    return std::nullopt;
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  return EntryStatus{
      status.st_mode, size,
      IdentityWithoutBirthTime(status.st_dev, status.st_ino, size, status.st_mtim.tv_sec,
                               static_cast<std::uint32_t>(status.st_mtim.tv_nsec))};
}

std::optional<EntryStatus> ReadStatus(int folderFd, const char* name, int flags) {
  if (statxRefused.load(std::memory_order_relaxed)) {
    return ReadWithFstatat(folderFd, name, flags);
  }
  struct statx status {};
  if (::statx(folderFd, name, flags | AT_NO_AUTOMOUNT, WantedFields, &status) != 0) {
    // Other errors, such as ENOENT, concern the entry itself, and fstatat would not help.
    if (errno != ENOSYS && errno != EPERM) {
      return std::nullopt;
    }
    statxRefused.store(true, std::memory_order_relaxed);
    return ReadWithFstatat(folderFd, name, flags);
  }
  const std::uint64_t device = makedev(status.stx_dev_major, status.stx_dev_minor);
  EntryStatus entry{status.stx_mode, status.stx_size, {}};
  // The mask tells whether the file system supplied a birth time. That identity carries size 0, so
  // writing to the file does not change it; the other one changes with size or modification time.
  if ((status.stx_mask & STATX_BTIME) != 0) {
    entry.identity = {
        FileIdentity::Basis::BirthTime, device, status.stx_ino, 0, status.stx_btime.tv_sec,
        status.stx_btime.tv_nsec};
  } else {
    entry.identity = IdentityWithoutBirthTime(device, status.stx_ino, status.stx_size,
                                              status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
  }
  return entry;
}

}  // namespace

std::optional<EntryStatus> ReadEntryStatus(int folderFd, const char* name) {
  return ReadStatus(folderFd, name, AT_SYMLINK_NOFOLLOW);
}

std::optional<EntryStatus> ReadHeldStatus(int entryFd) {
  // With AT_EMPTY_PATH the empty name means the descriptor's own file.
  return ReadStatus(entryFd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
}

}  // namespace platform::linux_fs
