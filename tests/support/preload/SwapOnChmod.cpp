// Loaded with LD_PRELOAD into a program under test: the first time the program changes the mode
// of the file named by VIGNETRIX_SWAP_FILE (whichever of chmod, fchmod and fchmodat it uses, and
// however it names the file), that file is renamed to its name followed by ".held" and a symbolic
// link to VIGNETRIX_SWAP_LINK_TARGET takes its place; then the call goes on. This is someone who
// swaps a file for a link at the worst moment, every time.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

std::atomic<bool> swapped{false};

bool IsSwapFile(const struct stat& status) {
  const char* file = std::getenv("VIGNETRIX_SWAP_FILE");
  struct stat original {};
  return file != nullptr && ::lstat(file, &original) == 0 && !S_ISLNK(original.st_mode) &&
         original.st_dev == status.st_dev && original.st_ino == status.st_ino;
}

void SwapWhenAbout(const struct stat& status) {
  const char* file = std::getenv("VIGNETRIX_SWAP_FILE");
  const char* target = std::getenv("VIGNETRIX_SWAP_LINK_TARGET");
  if (target == nullptr || swapped.load() || !IsSwapFile(status) || swapped.exchange(true)) {
    return;
  }
  const std::string held = std::string(file) + ".held";
  if (::rename(file, held.c_str()) == 0) {
    static_cast<void>(::symlink(target, file));
  }
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int chmod(const char* path, mode_t mode) {
  struct stat status {};
  if (::stat(path, &status) == 0) {
    SwapWhenAbout(status);
  }
  static const auto next = Next<int (*)(const char*, mode_t)>("chmod");
  return next(path, mode);
}

int fchmod(int fd, mode_t mode) {
  struct stat status {};
  if (::fstat(fd, &status) == 0) {
    SwapWhenAbout(status);
  }
  static const auto next = Next<int (*)(int, mode_t)>("fchmod");
  return next(fd, mode);
}

int fchmodat(int folderFd, const char* name, mode_t mode, int flags) {
  struct stat status {};
  if (::fstatat(folderFd, name, &status, flags & (AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH)) == 0) {
    SwapWhenAbout(status);
  }
  static const auto next = Next<int (*)(int, const char*, mode_t, int)>("fchmodat");
  return next(folderFd, name, mode, flags);
}

}  // extern "C"
