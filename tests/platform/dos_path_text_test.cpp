/*
 * Checks the text helpers for DOS paths: adding, dropping, counting and cutting at backslashes,
 * and telling drive letters and roots from other text. Inputs and results are literals and no file
 * system is involved, so a path need not exist. The expectations separate helpers that are easily
 * confused, such as removing one trailing backslash or all of them.
 */
#include "platform/DosPathText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::AppendBackslash;
using platform::CountBackslashes;
using platform::DropLastBackslash;
using platform::LastComponent;
using platform::PathPrefix;
using platform::StripTrailingBackslashes;

TEST(DosPathTextTest, AppendBackslashLeavesEmptyTextAndExistingBackslashAlone) {
  EXPECT_EQ(AppendBackslash(""), "");
  EXPECT_EQ(AppendBackslash("C:"), "C:\\");
  EXPECT_EQ(AppendBackslash("C:\\"), "C:\\");
  EXPECT_EQ(AppendBackslash("C:\\DATA"), "C:\\DATA\\");
}

TEST(DosPathTextTest, DropLastBackslashRemovesOneOnly) {
  EXPECT_EQ(DropLastBackslash(""), "");
  EXPECT_EQ(DropLastBackslash("C:\\DATA\\"), "C:\\DATA");
  EXPECT_EQ(DropLastBackslash("C:\\DATA\\\\"), "C:\\DATA\\");
  EXPECT_EQ(DropLastBackslash("C:\\DATA"), "C:\\DATA");
}

TEST(DosPathTextTest, PathPrefixStopsAtTheNthBackslash) {
  struct Case {
    const char* path;
    std::size_t count;
    const char* prefix;
  };
  const Case cases[] = {
      {"C:\\A\\B\\", 1, "C:\\"},       {"C:\\A\\B\\", 2, "C:\\A\\"},
      {"C:\\A\\B\\", 3, "C:\\A\\B\\"}, {"C:\\A\\B\\", 4, "C:\\A\\B\\"},
      {"C:\\A\\B", 3, "C:\\A\\B"},     {"", 1, ""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(PathPrefix(test.path, test.count), test.prefix) << test.path << " " << test.count;
  }
  EXPECT_EQ(CountBackslashes("C:\\A\\B\\"), 3u);
  EXPECT_EQ(CountBackslashes("C:"), 0u);
}

TEST(DosPathTextTest, LastComponentIgnoresTheTrailingBackslash) {
  EXPECT_EQ(LastComponent("C:\\Program Files\\"), "Program Files");
  EXPECT_EQ(LastComponent("C:\\A\\bc"), "bc");
  // A root has no name after its backslash, so the drive itself comes back.
  EXPECT_EQ(LastComponent("C:\\"), "C:");
}

TEST(DosPathTextTest, StripTrailingBackslashesRemovesEveryTrailingBackslash) {
  struct Case {
    const char* path;
    const char* result;
  };
  // Text made of backslashes alone becomes empty, while leading and inner ones stay, as in \a\b. A
  // root loses its backslash too and ends as C:.
  const Case cases[] = {
      {"C:\\", "C:"}, {"C:\\Temp\\\\", "C:\\Temp"}, {"C:\\Temp", "C:\\Temp"}, {"", ""},
      {"\\\\\\", ""}, {"\\a\\b", "\\a\\b"},         {"D:\\Été\\", "D:\\Été"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(StripTrailingBackslashes(test.path), test.result) << test.path;
  }
}

TEST(DosPathTextTest, DriveLettersAndRootsAreToldFromOtherText) {
  EXPECT_EQ(platform::DriveLetterIndex('a'), 0u);
  EXPECT_EQ(platform::DriveLetterIndex('Z'), 25u);
  // In ASCII '@' comes just before 'A' and '[' just after 'Z', so these two catch a range that is
  // one too wide.
  EXPECT_EQ(platform::DriveLetterIndex('@'), std::nullopt);
  EXPECT_EQ(platform::DriveLetterIndex('['), std::nullopt);
  EXPECT_EQ(platform::DriveLetterIndex('1'), std::nullopt);
  EXPECT_EQ(platform::DriveRootOf('E'), "E:\\");

  struct Case {
    const char* path;
    bool driveColon;
    bool driveRoot;
  };
  const Case cases[] = {
      {.path = "C:", .driveColon = true, .driveRoot = true},
      {.path = "c:\\", .driveColon = true, .driveRoot = true},
      {.path = "C:\\A", .driveColon = true, .driveRoot = false},
      {.path = "C:\\\\", .driveColon = true, .driveRoot = false},
      {.path = "1:\\", .driveColon = true, .driveRoot = false},
      {.path = "C", .driveColon = false, .driveRoot = false},
      {.path = "", .driveColon = false, .driveRoot = false},
      {.path = "/home:", .driveColon = false, .driveRoot = false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(platform::HasDriveColon(test.path), test.driveColon) << test.path;
    EXPECT_EQ(platform::IsDriveRoot(test.path), test.driveRoot) << test.path;
  }
  EXPECT_EQ(platform::WithUpperDriveLetter("c:\\Data\\"), "C:\\Data\\");
  // A single letter without a colon is not a drive, so its case is kept.
  EXPECT_EQ(platform::WithUpperDriveLetter("c"), "c");
}

}  // namespace
