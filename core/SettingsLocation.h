#pragma once

#include <string>
#include <vector>

namespace platform {
class FileSystem;
class Process;
}  // namespace platform

namespace core {

// The DOS paths of the two INI files, and what was left aside on the way.
struct SettingsFiles {
  std::string optionsFile;
  // False when the options file, or the folder it would be made in, is not trusted: it is then
  // neither read nor written, and the write at close fails naming it.
  bool optionsTrusted = true;
  // Empty when no filters file may be read.
  std::string filtersFile;
  // Each file found and not trusted, as a sentence naming it and why, for standard error.
  std::vector<std::string> ignored;
};

// The file the install step writes in the installation's share/vignetrix folder, beside the
// sample filters: a program whose bin folder has it beside is an installed copy.
inline constexpr const char* InstallationMarkerName = "installed";

// Where the options and filters files live.
//
// An installed copy (the marker beside it, and trusted: an installation lies where other users
// cannot write), whoever runs it, keeps them in the user's own settings folder, and never beside
// itself: when the user has no such folder, its options file is "Vignetrix.cfg" alone, which no
// folder holds. It reads the user's filters file, else the sample shipped in the installation's
// share/vignetrix folder.
//
// Any other copy (a portable copy, a build folder) keeps them next to the executable, as the
// program has always done, when that folder holds the options file or when the user may make it
// there; otherwise in the user's settings folder, still reading the filters file beside itself
// when the user has none there.
//
// Every file is judged by Process::TrustSettingsFile before it is chosen: one that is there and
// not trusted is never read, and is named in `ignored`. An options file beside a copy that is not
// trusted sends the options to the user's settings folder.
SettingsFiles LocateSettingsFiles(platform::Process& process, platform::FileSystem& fileSystem);

}  // namespace core
