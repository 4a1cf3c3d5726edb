// The physical reference: the least a walk can do. Reads each folder with readdir, recurses on
// d_type, compares names without regard to case and stats only the matches. Prints
// "size path" per match, as find -printf '%s %p\n' does.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

void Walk(int folderFd, const std::string& path, const char* name) {
  DIR* folder = ::fdopendir(folderFd);
  if (folder == nullptr) {
    ::close(folderFd);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    const char* entryName = entry->d_name;
    if (entryName[0] == '.' &&
        (entryName[1] == '\0' || (entryName[1] == '.' && entryName[2] == '\0'))) {
      continue;
    }
    if (entry->d_type == DT_DIR) {
      const int child = ::openat(::dirfd(folder), entryName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (child >= 0) {
        Walk(child, path + "/" + entryName, name);
      }
    } else if (::strcasecmp(entryName, name) == 0) {
      struct stat status;
      if (::fstatat(::dirfd(folder), entryName, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        std::printf("%lld %s/%s\n", static_cast<long long>(status.st_size), path.c_str(),
                    entryName);
      }
    }
  }
  ::closedir(folder);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_walker FOLDER NAME\n");
    return 2;
  }
  const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY);
  if (root < 0) {
    std::perror(argv[1]);
    return 1;
  }
  Walk(root, argv[1], argv[2]);
  return 0;
}
