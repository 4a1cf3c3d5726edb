#include "platform/desktop/ThemeIconSource.h"

#include <array>

namespace platform::desktop {

namespace {

constexpr int ClosedFolder = 0;
constexpr int OpenFolder = 1;
// Drive kinds 0 to 6 follow the folders; any other kind shows as an unknown drive.
constexpr int FirstDrive = 2;
constexpr DriveKind LastKnownKind = DriveRamDisk;

constexpr std::array<const char*, FirstDrive + LastKnownKind + 1> ThemeNames = {
    "folder",                     // closed folder
    "folder-open",                // open folder
    "drive-harddisk",             // unknown
    "drive-harddisk",             // no root folder
    "drive-removable-media",      // removable
    "drive-harddisk",             // fixed
    "folder-remote",              // remote
    "drive-optical",              // CD-ROM
    "drive-harddisk-solidstate",  // RAM disk
};

bool IsDriveLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool IsDriveRoot(const std::string& path) {
  return (path.size() == 2 || (path.size() == 3 && path[2] == '\\')) && path[1] == ':';
}

}  // namespace

ThemeIconSource::ThemeIconSource(FileSystem& fileSystem) : m_fileSystem(fileSystem) {}

int ThemeIconSource::SmallIconIndex(const std::string& dosPath, bool open) {
  if (dosPath.size() < 2 || !IsDriveLetter(dosPath[0]) || dosPath[1] != ':') {
    return -1;
  }
  if (IsDriveRoot(dosPath)) {
    const DriveKind kind = m_fileSystem.GetDriveKind(dosPath.substr(0, 2) + '\\');
    return FirstDrive + static_cast<int>(kind <= LastKnownKind ? kind : DriveUnknown);
  }
  return open ? OpenFolder : ClosedFolder;
}

int ThemeIconSource::ClosedFolderIcon() {
  return ClosedFolder;
}

int ThemeIconSource::OpenFolderIcon() {
  return OpenFolder;
}

std::string ThemeIconSource::ThemeIconName(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= ThemeNames.size()) {
    return {};
  }
  return ThemeNames[static_cast<std::size_t>(index)];
}

}  // namespace platform::desktop
