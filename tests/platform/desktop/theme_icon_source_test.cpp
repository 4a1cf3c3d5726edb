/*
 * Asks the icon source for an icon number by path and open state, then turns the number back into
 * a theme name to check it. The drives come from a fake file system that gives each letter a kind
 * and counts accesses, so the tests also show that choosing an icon leaves the drive alone.
 */
#include "platform/desktop/ThemeIconSource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/FakeFileSystem.h"

namespace {

using platform::desktop::ThemeIconSource;

TEST(ThemeIconSourceTest, GivesEachDriveKindAndEachFolderLookItsThemeIcon) {
  test_support::FakeFileSystem fileSystem;
  fileSystem.AddDrive('C', platform::DriveFixed);
  fileSystem.AddDrive('D', platform::DriveRamDisk);
  fileSystem.AddDrive('E', platform::DriveRemovable);
  fileSystem.AddDriveWithoutMedium('F', platform::DriveCdRom);
  fileSystem.AddDrive('G', platform::DriveRemote);
  fileSystem.AddDrive('H', platform::DriveUnknown);
  // A kind outside the named ones, to reach the fallback.
  fileSystem.AddDrive('I', 9);
  ThemeIconSource icons(fileSystem);
  struct Case {
    const char* path;
    bool open;
    const char* themeName;
  };
  // A drive looks the same open or closed, with or without its backslash, while the open flag
  // turns folder into folder-open. Z: was never added, yet a path below it still gets the folder
  // icon.
  const Case cases[] = {
      {.path = "C:\\", .open = false, .themeName = "drive-harddisk"},
      {.path = "c:", .open = true, .themeName = "drive-harddisk"},
      {.path = "D:\\", .open = false, .themeName = "drive-harddisk-solidstate"},
      {.path = "E:\\", .open = false, .themeName = "drive-removable-media"},
      {.path = "F:\\", .open = false, .themeName = "drive-optical"},
      {.path = "G:\\", .open = false, .themeName = "folder-remote"},
      {.path = "H:\\", .open = false, .themeName = "drive-harddisk"},
      {.path = "I:\\", .open = false, .themeName = "drive-harddisk"},
      {.path = "C:\\Windows\\", .open = false, .themeName = "folder"},
      {.path = "C:\\Windows", .open = true, .themeName = "folder-open"},
      {.path = "Z:\\Missing\\", .open = false, .themeName = "folder"},
  };
  std::set<int> driveIcons;
  for (const Case& test : cases) {
    const int index = icons.SmallIconIndex(test.path, test.open);
    EXPECT_EQ(icons.ThemeIconName(index), test.themeName) << test.path;
    if (std::string(test.themeName).rfind("folder", 0) != 0) {
      driveIcons.insert(index);
    }
  }
  // Fixed, RAM disk, removable, CD-ROM and unknown each have their own number; a kind above 6
  // shares the unknown drive's.
  EXPECT_EQ(driveIcons.size(), 5u);
  EXPECT_EQ(icons.SmallIconIndex("C:\\Windows\\", false), icons.ClosedFolderIcon());
  EXPECT_EQ(icons.SmallIconIndex("C:\\Windows\\", true), icons.OpenFolderIcon());
  // No lookup above may touch drive C, even for the folders on it.
  EXPECT_EQ(fileSystem.AccessCount('C'), 0);
}

TEST(ThemeIconSourceTest, HasNoIconForTextThatIsNotADosPath) {
  test_support::FakeFileSystem fileSystem;
  ThemeIconSource icons(fileSystem);
  // In turn: no colon, no drive letter, a network path and a Unix path.
  for (const char* path : {"", "C", "1:\\", "\\\\server\\share\\", "/home/user"}) {
    EXPECT_EQ(icons.SmallIconIndex(path, false), -1) << path;
  }
  EXPECT_EQ(icons.ThemeIconName(-1), "");
  // A number that was never handed out gives an empty name, as -1 does.
  EXPECT_EQ(icons.ThemeIconName(1000), "");
}

}  // namespace
