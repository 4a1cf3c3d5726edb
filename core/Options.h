#pragma once

#include <cstdint>
#include <string>

namespace platform {
class TIniFile;
}

namespace core {

// The options kept in the options file, named by their keys there. "Defaulft" is spelled as the
// file spells it. Defaulft and NetworkDisk2 are only ever read: nothing in the program changes
// them and SaveOptions never writes them.
struct Options {
  bool LastFolder = false;
  std::string FolderName;  // the folder selected at start-up; LoadOptions gives its default
  bool Defaulft = true;
  bool Filters = false;
  bool RemovableDisk = false;
  bool NetworkDisk = false;
  bool NetworkDisk2 = true;
  bool FilesChecked = true;
  bool AllDrives = false;
  bool AllFilters = false;
  bool ReadOnlyFiles = false;
  bool UseRecycleBin = false;
  std::int32_t Splitter = 270;  // width of the tree panel, in pixels
};

inline constexpr char OptionsSection[] = "OPTIONS";

// The section the form-placement component keeps the window's placement in. The options code
// never touches it.
inline constexpr char PlacementSection[] = "Interface";

// The options file's DOS path: the program folder, "\Vignetrix" and the stored extension.
std::string OptionsFilePath(const std::string& programFolder);

// Reads section OPTIONS into `options`, each option keeping its current value when its key is
// missing or not a number. FolderName is read whatever LastFolder says, with `currentFolder` as
// its default.
void LoadOptions(Options& options, const platform::TIniFile& file,
                 const std::string& currentFolder);

// Writes section OPTIONS key by key; FolderName (= `selectedFolder`) only while LastFolder is on.
// Nothing is removed from the file. Throws platform::IniWriteError when a write fails; the keys
// after it are then not written.
void SaveOptions(const Options& options, platform::TIniFile& file,
                 const std::string& selectedFolder);

}  // namespace core
