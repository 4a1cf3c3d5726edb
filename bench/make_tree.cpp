// Builds the standard tree the benchmarks walk: 20,000 folders, 400,000 files, 2,000 thumbnail
// caches named in mixed case, some of them in hidden folders. The same tree on every run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FolderCount = 20000;
constexpr int FilesPerFolder = 20;
constexpr int CacheEveryNthFolder = 10;
constexpr int HiddenEveryNthFolder = 25;

const char* const CacheNames[] = {"Thumbs.db", "thumbs.db", "THUMBS.DB", "ThUmBs.Db"};
const char* const FileStems[] = {"IMG_", "DSC", "document ", "notes-", "Rapport_", "été "};
const char* const FileExtensions[] = {".jpg", ".png", ".txt", ".pdf", ".docx", ".db"};

// A small fixed generator, so that every run builds the same names.
std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "make_tree: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

bool WriteFile(const std::string& path, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "make_tree: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool written = true;
  if (size > 0) {
    const std::vector<char> bytes(size, 'x');
    written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  ::close(fd);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_tree FOLDER\n");
    return 2;
  }
  const std::string root = argv[1];
  if (!MakeFolder(root)) {
    return 1;
  }
  std::uint32_t state = 20240601;
  std::vector<std::string> folders{root};
  for (int index = 1; index < FolderCount; ++index) {
    // A parent drawn from every folder made so far gives a tree about ten levels deep with
    // uneven fan-out, as real disks have.
    const std::string parent = folders[Next(state) % folders.size()];
    std::string name = index % HiddenEveryNthFolder == 0 ? ".cache" : "Dossier ";
    name += std::to_string(index);
    folders.push_back(parent + "/" + name);
    if (!MakeFolder(folders.back())) {
      return 1;
    }
  }
  int caches = 0;
  for (int index = 0; index < FolderCount; ++index) {
    const std::string& folder = folders[static_cast<std::size_t>(index)];
    int files = FilesPerFolder;
    if (index % CacheEveryNthFolder == 0) {
      const char* cacheName = CacheNames[caches % 4];
      if (!WriteFile(folder + "/" + cacheName, 512 + Next(state) % 8192)) {
        return 1;
      }
      ++caches;
      --files;
    }
    for (int file = 0; file < files; ++file) {
      std::string name = FileStems[Next(state) % 6];
      name += std::to_string(Next(state) % 100000);
      name += FileExtensions[Next(state) % 6];
      if (!WriteFile(folder + "/" + name, 0)) {
        return 1;
      }
    }
  }
  std::printf("%d folders, %d files, %d caches in %s\n", FolderCount, FolderCount * FilesPerFolder,
              caches, root.c_str());
  return 0;
}
