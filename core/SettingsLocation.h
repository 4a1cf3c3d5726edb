#pragma once

#include <string>

namespace platform {
class FileSystem;
class Process;
}  // namespace platform

namespace core {

// The DOS paths of the two INI files.
struct SettingsFiles {
  std::string optionsFile;
  std::string filtersFile;
};

// Where the options and filters files live. Next to the executable, as the program has always
// kept them, when that folder already holds an options file or this user may write there (a
// portable copy, a build folder); otherwise, for an installed copy whose folder belongs to the
// system, in the user's own settings folder.
//
// The filters file is only ever read: when the chosen folder has none, the sample shipped in the
// installation's share/vignetrix folder (beside the executable's bin folder) is read instead.
SettingsFiles LocateSettingsFiles(platform::Process& process, platform::FileSystem& fileSystem);

}  // namespace core
