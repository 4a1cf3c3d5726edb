// Walks a folder through the platform layer the way the search does: one listing per folder,
// asking each entry for its directory bit only, the size only of the matches. Prints
// "size path" per match with DOS paths.
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/DosPathText.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"

namespace {

using platform::AttributeDirectory;

void Walk(platform::FileSystem& fileSystem, const std::string& folder, const char* name) {
  std::vector<std::string> subfolders;
  if (auto listing = fileSystem.FindFirst(folder + "\\*.*")) {
    while (listing->Next()) {
      if ((listing->Attributes(AttributeDirectory) & AttributeDirectory) != 0) {
        subfolders.push_back(folder + "\\" + listing->Name());
      } else if (::strcasecmp(listing->Name().c_str(), name) == 0) {
        std::printf("%llu %s\\%s\n", static_cast<unsigned long long>(listing->Size()),
                    folder.c_str(), listing->Name().c_str());
      }
    }
  }
  for (const std::string& subfolder : subfolders) {
    Walk(fileSystem, subfolder, name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: platform_walk UNIX_FOLDER NAME\n");
    return 2;
  }
  platform::linux_fs::DriveTable drives("/proc/self/mountinfo",
                                        platform::linux_fs::DriveProbe::MountTableText());
  platform::linux_fs::LinuxFileSystem fileSystem(drives);
  const auto folder = fileSystem.ToDosPath(argv[1]);
  if (!folder) {
    std::fprintf(stderr, "platform_walk: no drive holds %s\n", argv[1]);
    return 1;
  }
  Walk(fileSystem, platform::StripTrailingBackslashes(*folder), argv[2]);
  return 0;
}
