#include "cli/NetworkEntries.h"

#include <map>
#include <string>

#include "core/ResultList.h"
#include "platform/DosPathText.h"
#include "platform/DriveKind.h"
#include "platform/FileSystem.h"
#include "platform/TextTools.h"

namespace cli {

std::vector<std::size_t> EntriesOnNetworkDrives(const core::ResultList& list,
                                                platform::FileSystem& fileSystem) {
  std::map<char, bool> networkLetters;
  std::vector<std::size_t> entries;
  for (std::size_t index = 0; index < list.Count(); ++index) {
    const std::string path = list.Text(index);
    if (!list.Enabled(index) || !list.Checked(index) || !platform::HasDriveColon(path)) {
      continue;
    }
    const char letter = platform::AsciiUpper(path[0]);
    auto known = networkLetters.find(letter);
    if (known == networkLetters.end()) {
      const bool network =
          fileSystem.GetDriveKind(platform::DriveRootOf(letter)) == platform::DriveRemote;
      known = networkLetters.emplace(letter, network).first;
    }
    if (known->second) {
      entries.push_back(index);
    }
  }
  return entries;
}

}  // namespace cli
