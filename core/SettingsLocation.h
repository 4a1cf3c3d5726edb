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

// The file the install step writes in the installation's share/vignetrix folder, beside the
// sample filters: a program whose bin folder has it beside is an installed copy.
inline constexpr const char* InstallationMarkerName = "installed";

// Where the options and filters files live. An installed copy (the marker beside it), whoever
// runs it, keeps them in the user's own settings folder; any other copy (a portable copy, a
// build folder) keeps them next to the executable, as the program has always done, unless this
// user may not write its options file there: an options file the user cannot write is never the
// one chosen.
//
// The filters file is only ever read: when the chosen folder has none, the one beside a copy that
// is not installed, else the sample shipped in the installation's share/vignetrix folder (beside
// the executable's bin folder), is read instead.
SettingsFiles LocateSettingsFiles(platform::Process& process, platform::FileSystem& fileSystem);

}  // namespace core
