#include "core/Options.h"

#include "core/ScrambledString.h"
#include "core/StoredStrings.h"
#include "platform/IniFile.h"

namespace core {

std::string OptionsFilePath(const std::string& programFolder) {
  return programFolder + "\\Vignetrix" + Unscramble(OptionsFileExtension);
}

void LoadOptions(Options& options, const platform::TIniFile& file,
                 const std::string& currentFolder) {
  const auto readBool = [&](const char* key, bool& option) {
    option = file.ReadBool(OptionsSection, key, option);
  };
  readBool("LastFolder", options.LastFolder);
  options.FolderName = file.ReadString(OptionsSection, "FolderName", currentFolder);
  readBool("Defaulft", options.Defaulft);
  readBool("Filters", options.Filters);
  readBool("RemovableDisk", options.RemovableDisk);
  readBool("NetworkDisk", options.NetworkDisk);
  readBool("NetworkDisk2", options.NetworkDisk2);
  readBool("FilesChecked", options.FilesChecked);
  readBool("AllDrives", options.AllDrives);
  readBool("AllFilters", options.AllFilters);
  readBool("ReadOnlyFiles", options.ReadOnlyFiles);
  readBool("UseRecycleBin", options.UseRecycleBin);
  options.Splitter = file.ReadInteger(OptionsSection, "Splitter", options.Splitter);
}

void SaveOptions(const Options& options, platform::TIniFile& file,
                 const std::string& selectedFolder) {
  file.WriteBool(OptionsSection, "LastFolder", options.LastFolder);
  if (options.LastFolder) {
    file.WriteString(OptionsSection, "FolderName", selectedFolder);
  }
  file.WriteBool(OptionsSection, "Filters", options.Filters);
  file.WriteBool(OptionsSection, "RemovableDisk", options.RemovableDisk);
  file.WriteBool(OptionsSection, "NetworkDisk", options.NetworkDisk);
  file.WriteBool(OptionsSection, "FilesChecked", options.FilesChecked);
  file.WriteBool(OptionsSection, "AllDrives", options.AllDrives);
  file.WriteBool(OptionsSection, "AllFilters", options.AllFilters);
  file.WriteBool(OptionsSection, "ReadOnlyFiles", options.ReadOnlyFiles);
  file.WriteBool(OptionsSection, "UseRecycleBin", options.UseRecycleBin);
  file.WriteInteger(OptionsSection, "Splitter", options.Splitter);
}

}  // namespace core
