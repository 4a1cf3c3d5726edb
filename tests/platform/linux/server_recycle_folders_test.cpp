#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileAttributes.h"
#include "platform/TextTools.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/ServerRecycleFolders.h"
#include "tests/support/TemporaryDrive.h"

namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;

// The recycle bins and snapshots of file servers are system folders, which a search never enters:
// on a network drive wherever they are, on a local drive only at the volume's top.
class ServerRecycleFoldersTest : public testing::Test {
 protected:
  // The folder below the root of drive D: (local) or E: (network), "/" separated, made on disk.
  std::string MakeFolder(char drive, const std::string& relative) {
    const fs::path volume = drive == 'E' ? m_drive.NetworkVolume() : m_drive.Volume();
    fs::create_directories(volume / relative);
    std::string dosPath = std::string(1, drive) + ":\\" + relative;
    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
    return dosPath;
  }

  // Whether the folder carries the system bit, as its own attributes, its parent's listing and
  // its parent's listing in a walk all tell it; a disagreement fails the test.
  bool IsSystemFolder(const std::string& dosPath) {
    FileSystem& fileSystem = m_drive.FileSystem();
    const std::uint32_t own = fileSystem.GetFileAttributes(dosPath);
    EXPECT_NE(own, InvalidFileAttributes) << dosPath;
    const std::size_t lastBackslash = dosPath.rfind('\\');
    const std::string name = dosPath.substr(lastBackslash + 1);
    const std::string parent = dosPath.substr(0, lastBackslash + 1);
    const auto listed = [&](std::unique_ptr<FolderEnumeration> listing) -> std::uint32_t {
      while (listing && listing->Next()) {
        if (listing->Name() == name) {
          return listing->Attributes(AttributeSystem);
        }
      }
      ADD_FAILURE() << dosPath << " not listed";
      return 0;
    };
    const std::uint32_t inListing = listed(fileSystem.FindFirst(parent + "*.*"));
    const auto walk = fileSystem.OpenWalk(parent);
    const std::uint32_t inWalk = walk ? listed(walk->List()) : 0;
    const bool system = (own & AttributeSystem) != 0;
    EXPECT_EQ((inListing & AttributeSystem) != 0, system) << dosPath;
    EXPECT_EQ((inWalk & AttributeSystem) != 0, system) << dosPath;
    return system;
  }

  test_support::TemporaryDrive m_drive{true};
};

TEST_F(ServerRecycleFoldersTest, AreSystemFoldersAnywhereOnANetworkDriveAndAtTheTopOfALocalOne) {
  for (const ServerRecycleFolder& folder : ServerRecycleFolders) {
    const std::string name(folder.name);
    std::string otherCase = name;
    std::transform(otherCase.begin(), otherCase.end(), otherCase.begin(),
                   [](char c) { return c == AsciiUpper(c) ? AsciiLower(c) : AsciiUpper(c); });
    SCOPED_TRACE(name + ", " + std::string(folder.madeBy));
    EXPECT_TRUE(IsSystemFolder(MakeFolder('E', name)));
    EXPECT_TRUE(IsSystemFolder(MakeFolder('E', "Public/Photos 2024/" + name)));
    EXPECT_TRUE(IsSystemFolder(MakeFolder('E', "other case/" + otherCase)));
    EXPECT_TRUE(IsSystemFolder(MakeFolder('D', name)));
    EXPECT_FALSE(IsSystemFolder(MakeFolder('D', "Documents/" + name)));
  }
}

TEST_F(ServerRecycleFoldersTest, OnlyTheirExactNamesAndOnlyFolders) {
  for (const char* near : {"#recycled", "recycle", "snapshot", "@Recycle2", ".snapshots",
                           "$RECYCLE", "System Volume", "Trashes"}) {
    EXPECT_FALSE(IsSystemFolder(MakeFolder('E', std::string("Public/") + near))) << near;
  }
  // A file of that name is a file like any other.
  const fs::path file = m_drive.NetworkVolume() / "Files" / "#recycle";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
  EXPECT_EQ(m_drive.FileSystem().GetFileAttributes("E:\\Files\\#recycle") & AttributeSystem, 0u);
}

}  // namespace
}  // namespace platform::linux_fs
