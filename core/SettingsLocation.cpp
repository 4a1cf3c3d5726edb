#include "core/SettingsLocation.h"

#include <vector>

#include "core/FilterList.h"
#include "core/Options.h"
#include "core/SystemHelpers.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace core {
namespace {

bool FileExists(platform::FileSystem& fileSystem, const std::string& path) {
  const std::uint32_t attributes = fileSystem.GetFileAttributes(path);
  return attributes != platform::InvalidFileAttributes &&
         (attributes & platform::AttributeDirectory) == 0;
}

// "C:\usr\share\vignetrix" for a program in "C:\usr\bin"; empty for a program at a drive's root.
std::string SharedFolder(const std::string& programFolder) {
  const std::size_t lastBackslash = programFolder.rfind('\\');
  if (lastBackslash == std::string::npos) {
    return {};
  }
  return programFolder.substr(0, lastBackslash) + "\\share\\vignetrix";
}

// "Vignetrix.cfg", as the options file of any folder is named.
std::string OptionsFileName() {
  return OptionsFilePath({}).substr(1);
}

}  // namespace

SettingsFiles LocateSettingsFiles(platform::Process& process, platform::FileSystem& fileSystem) {
  const std::string programFolder = ProgramFolder(process);
  const std::string sharedFolder = SharedFolder(programFolder);
  const bool installed =
      !sharedFolder.empty() && FileExists(fileSystem, sharedFolder + "\\" + InstallationMarkerName);
  std::string folder = programFolder;
  if (installed || !process.CanWriteProgramFolder(OptionsFileName())) {
    const std::string userFolder = process.UserSettingsFolder();
    if (!userFolder.empty()) {
      folder = userFolder;
    }
  }
  SettingsFiles files{OptionsFilePath(folder), FiltersFilePath(folder)};
  // Filters are only read: a copy that may not write beside itself still reads the filters it
  // carries there.
  std::vector<std::string> otherFilters;
  if (!installed && folder != programFolder) {
    otherFilters.push_back(FiltersFilePath(programFolder));
  }
  if (!sharedFolder.empty()) {
    otherFilters.push_back(FiltersFilePath(sharedFolder));
  }
  for (const std::string& other : otherFilters) {
    if (FileExists(fileSystem, files.filtersFile)) {
      break;
    }
    if (FileExists(fileSystem, other)) {
      files.filtersFile = other;
    }
  }
  return files;
}

}  // namespace core
