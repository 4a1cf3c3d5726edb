#include "core/SettingsLocation.h"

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

// "C:\usr\share\vignetrix\Vignetrix.ini" for a program in "C:\usr\bin".
std::string SampleFiltersFile(const std::string& programFolder) {
  const std::size_t lastBackslash = programFolder.rfind('\\');
  if (lastBackslash == std::string::npos) {
    return {};
  }
  return FiltersFilePath(programFolder.substr(0, lastBackslash) + "\\share\\vignetrix");
}

}  // namespace

SettingsFiles LocateSettingsFiles(platform::Process& process, platform::FileSystem& fileSystem) {
  const std::string programFolder = ProgramFolder(process);
  std::string folder = programFolder;
  if (!FileExists(fileSystem, OptionsFilePath(programFolder)) && !process.CanWriteProgramFolder()) {
    const std::string userFolder = process.UserSettingsFolder();
    if (!userFolder.empty()) {
      folder = userFolder;
    }
  }
  SettingsFiles files{OptionsFilePath(folder), FiltersFilePath(folder)};
  if (!FileExists(fileSystem, files.filtersFile)) {
    const std::string sample = SampleFiltersFile(programFolder);
    if (!sample.empty() && FileExists(fileSystem, sample)) {
      files.filtersFile = sample;
    }
  }
  return files;
}

}  // namespace core
