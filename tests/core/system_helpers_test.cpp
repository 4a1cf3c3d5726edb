#include "core/SystemHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace core {
namespace {

using testing::Return;
using testing::Throw;

class MockFileSystem : public platform::FileSystem {
 public:
  MOCK_METHOD(platform::DriveMask, LogicalDrives, (), (override));
  MOCK_METHOD(platform::DriveKind, GetDriveKind, (const std::string&), (override));
  MOCK_METHOD(std::optional<platform::VolumeInformation>, GetVolumeInformation,
              (const std::string&), (override));
  MOCK_METHOD(std::optional<std::uint64_t>, GetTotalSize, (const std::string&), (override));
  MOCK_METHOD(std::unique_ptr<platform::FolderEnumeration>, FindFirst,
              (const std::string&, platform::NameMatching), (override));
  MOCK_METHOD(std::uint32_t, GetFileAttributes, (const std::string&, platform::NameMatching),
              (override));
  MOCK_METHOD(bool, SetFileAttributes,
              (const std::string&, std::uint32_t, platform::NameMatching,
               const platform::FileIdentity&),
              (override));
  MOCK_METHOD(platform::DeleteResult, DeleteFile,
              (const std::string&, platform::NameMatching, const platform::FileIdentity&),
              (override));
  MOCK_METHOD(platform::DeleteResult, MoveToTrash,
              (const std::string&, platform::NameMatching, const platform::FileIdentity&),
              (override));
  MOCK_METHOD(std::unique_ptr<platform::WalkedFolder>, OpenWalk, (const std::string&), (override));
  MOCK_METHOD(bool, DirectoryExists, (const std::string&), (override));
  MOCK_METHOD(std::optional<std::string>, GetStoredName, (const std::string&), (override));
};

class MockProcess : public platform::Process {
 public:
  MOCK_METHOD(std::string, ExecutablePath, (), (override));
  MOCK_METHOD(std::vector<std::string>, Arguments, (), (override));
  MOCK_METHOD(std::string, CurrentDirectory, (), (override));
  MOCK_METHOD(std::string, TemporaryFolder, (), (override));
  MOCK_METHOD(bool, IsModernSystem, (), (override));
  MOCK_METHOD(bool, CanWriteProgramFolder, (const std::string&), (override));
  MOCK_METHOD(std::string, UserSettingsFolder, (), (override));
  MOCK_METHOD(platform::SettingsFileTrust, TrustSettingsFile, (const std::string&), (override));
};

TEST(ProgramFolderTest, IsTheExecutablesFolderWithoutTrailingBackslash) {
  struct Case {
    const char* executable;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\Outils\\vignetrix", "C:\\Outils"},
      {"D:\\vignetrix", "D:"},
      {"C:\\Temp\\\\vignetrix", "C:\\Temp"},
      {"E:\\Logiciels\\Été\\vignetrix", "E:\\Logiciels\\Été"},
      {"vignetrix", ""},
  };
  for (const Case& test : cases) {
    MockProcess process;
    EXPECT_CALL(process, ExecutablePath()).WillOnce(Return(test.executable));
    EXPECT_EQ(ProgramFolder(process), test.folder) << test.executable;
  }
}

TEST(DriveAvailableTest, AsksForTheSizeOfTheUpperCaseRoot) {
  MockFileSystem fileSystem;
  EXPECT_CALL(fileSystem, GetTotalSize("C:\\")).Times(2).WillRepeatedly(Return(std::uint64_t{1}));
  EXPECT_CALL(fileSystem, GetTotalSize("E:\\")).WillOnce(Return(std::nullopt));
  EXPECT_CALL(fileSystem, GetTotalSize("Z:\\"))
      .WillOnce(Throw(std::runtime_error("device not ready")));

  EXPECT_TRUE(DriveAvailable(fileSystem, 'c'));
  EXPECT_TRUE(DriveAvailable(fileSystem, 'C'));
  EXPECT_FALSE(DriveAvailable(fileSystem, 'e'));
  EXPECT_FALSE(DriveAvailable(fileSystem, 'Z'));
}

TEST(DriveAvailableTest, RefusesACharacterThatIsNoLetterWithoutAsking) {
  MockFileSystem fileSystem;
  EXPECT_CALL(fileSystem, GetTotalSize).Times(0);
  for (const char character : {'?', '1', ' ', '\0', '@', '[', '`', '{', '\xC3'}) {
    try {
      DriveAvailable(fileSystem, character);
      ADD_FAILURE() << "no error for character code " << static_cast<int>(character);
    } catch (const InvalidDriveError& error) {
      EXPECT_STREQ(error.what(), "L'unité n'est pas valide");
      EXPECT_EQ(error.Letter(), character);
    }
  }
}

TEST(UseModernFontTest, FollowsTheFirstArgumentThenTheSystem) {
  struct Case {
    std::vector<std::string> arguments;
    bool modernSystem;
    bool result;
  };
  const Case cases[] = {
      {.arguments = {}, .modernSystem = false, .result = false},
      {.arguments = {}, .modernSystem = true, .result = true},
      {.arguments = {"/noversion"}, .modernSystem = false, .result = true},
      {.arguments = {"/NOVERSION"}, .modernSystem = false, .result = true},
      {.arguments = {"/NoVersion", "x"}, .modernSystem = false, .result = true},
      {.arguments = {"x", "/noversion"}, .modernSystem = false, .result = false},
      {.arguments = {"/noversion "}, .modernSystem = false, .result = false},
      {.arguments = {"noversion"}, .modernSystem = false, .result = false},
      {.arguments = {""}, .modernSystem = true, .result = true},
  };
  for (const Case& test : cases) {
    MockProcess process;
    EXPECT_CALL(process, Arguments()).WillRepeatedly(Return(test.arguments));
    EXPECT_CALL(process, IsModernSystem()).WillRepeatedly(Return(test.modernSystem));
    EXPECT_EQ(UseModernFont(process), test.result)
        << testing::PrintToString(test.arguments) << " modern " << test.modernSystem;
  }
}

}  // namespace
}  // namespace core
