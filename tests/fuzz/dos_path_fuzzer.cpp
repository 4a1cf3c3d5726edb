// Any DOS path against a small real tree: parsing never fails, and resolution never reaches
// anything outside the drive's root.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/DosPath.h"
#include "tests/support/TemporaryDrive.h"

namespace {

// Made on the first call and kept for the whole run, so inputs share one tree. It holds names that
// differ only in case, a name with a colon, and a link that leads out of the drive.
test_support::TemporaryDrive& Drive() {
  static const auto drive = [] {
    auto made = std::make_unique<test_support::TemporaryDrive>();
    made->MakeFile("Data/Photos/Thumbs.db");
    made->MakeFile("Data/photos/thumbs.db");
    made->MakeFile("a:b/x");
    std::filesystem::create_symlink("/etc", made->Volume() / "Data" / "link");
    return made;
  }();
  return *drive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  platform::linux_fs::ParseDosPath(path);
  platform::linux_fs::FolderOfFindPattern(path);
  // The prefix puts each input on drive D; an empty input asks for the root itself.
  const std::string dosPath = "D:\\" + path;
  const std::optional<std::string> unixPath = Drive().FileSystem().ToUnixPath(dosPath);
  const std::string root = Drive().Volume().string();
  // No answer is acceptable, but a path that is given must begin with the volume's own path.
  if (unixPath && unixPath->compare(0, root.size(), root) != 0) {
    std::abort();
  }
  // The results are not examined; these calls only have to return.
  Drive().FileSystem().GetFileAttributes(dosPath);
  Drive().FileSystem().FindFirst(dosPath + "\\*.*");
  return 0;
}
