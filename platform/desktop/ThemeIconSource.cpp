#include "platform/desktop/ThemeIconSource.h"
#include "platform/DosPathText.h"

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

}  // namespace

ThemeIconSource::ThemeIconSource(FileSystem& fileSystem) : m_fileSystem(fileSystem) {}

int ThemeIconSource::SmallIconIndex(const std::string& dosPath, bool open) {
  if (!HasDriveColon(dosPath) || !IsDriveLetter(dosPath[0])) {
    return -1;
  }
  if (IsDriveRoot(dosPath)) {
    const DriveKind kind = m_fileSystem.GetDriveKind(DriveRootOf(dosPath[0]));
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
