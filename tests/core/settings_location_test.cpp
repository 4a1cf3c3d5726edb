#include "core/SettingsLocation.h"

#include <gtest/gtest.h>

#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeProcess.h"

namespace {

using test_support::FakeFileSystem;
using test_support::FakeProcess;

TEST(SettingsLocationTest, OnlyACopyThatIsNotInstalledKeepsItsFilesBesideItself) {
  struct Case {
    const char* name;
    bool installed;
    bool programFolderWritable;
    bool optionsBesideProgram;
    bool optionsReadOnly;
    bool filtersBesideProgram;
    bool sampleInstalled;
    bool filtersInUserFolder;
    const char* optionsFile;
    const char* filtersFile;
  };
  constexpr const char* Beside = "C:\\opt\\bin\\Vignetrix.cfg";
  constexpr const char* BesideFilters = "C:\\opt\\bin\\Vignetrix.ini";
  constexpr const char* User = "C:\\home\\.config\\Vignetrix\\Vignetrix.cfg";
  constexpr const char* UserFilters = "C:\\home\\.config\\Vignetrix\\Vignetrix.ini";
  constexpr const char* Sample = "C:\\opt\\share\\vignetrix\\Vignetrix.ini";
  const Case cases[] = {
      {.name = "portable copy",
       .installed = false,
       .programFolderWritable = true,
       .optionsBesideProgram = false,
       .optionsReadOnly = false,
       .filtersBesideProgram = false,
       .sampleInstalled = false,
       .filtersInUserFolder = false,
       .optionsFile = Beside,
       .filtersFile = BesideFilters},
      {.name = "portable copy keeps the options it has",
       .installed = false,
       .programFolderWritable = true,
       .optionsBesideProgram = true,
       .optionsReadOnly = false,
       .filtersBesideProgram = true,
       .sampleInstalled = false,
       .filtersInUserFolder = false,
       .optionsFile = Beside,
       .filtersFile = BesideFilters},
      {.name = "options in a folder the user cannot write are left alone, its filters still read",
       .installed = false,
       .programFolderWritable = false,
       .optionsBesideProgram = true,
       .optionsReadOnly = false,
       .filtersBesideProgram = true,
       .sampleInstalled = false,
       .filtersInUserFolder = false,
       .optionsFile = User,
       .filtersFile = BesideFilters},
      {.name = "a read-only options file is left alone",
       .installed = false,
       .programFolderWritable = true,
       .optionsBesideProgram = true,
       .optionsReadOnly = true,
       .filtersBesideProgram = false,
       .sampleInstalled = false,
       .filtersInUserFolder = false,
       .optionsFile = User,
       .filtersFile = UserFilters},
      {.name = "copy in a system folder",
       .installed = false,
       .programFolderWritable = false,
       .optionsBesideProgram = false,
       .optionsReadOnly = false,
       .filtersBesideProgram = false,
       .sampleInstalled = false,
       .filtersInUserFolder = false,
       .optionsFile = User,
       .filtersFile = UserFilters},
      {.name = "installed copy",
       .installed = true,
       .programFolderWritable = false,
       .optionsBesideProgram = false,
       .optionsReadOnly = false,
       .filtersBesideProgram = false,
       .sampleInstalled = true,
       .filtersInUserFolder = false,
       .optionsFile = User,
       .filtersFile = Sample},
      {.name = "installed copy run by root, who may write beside it",
       .installed = true,
       .programFolderWritable = true,
       .optionsBesideProgram = false,
       .optionsReadOnly = false,
       .filtersBesideProgram = false,
       .sampleInstalled = true,
       .filtersInUserFolder = false,
       .optionsFile = User,
       .filtersFile = Sample},
      {.name = "options left beside an installed copy are ignored",
       .installed = true,
       .programFolderWritable = true,
       .optionsBesideProgram = true,
       .optionsReadOnly = false,
       .filtersBesideProgram = true,
       .sampleInstalled = true,
       .filtersInUserFolder = false,
       .optionsFile = User,
       .filtersFile = Sample},
      {.name = "the user's own filters win over the sample",
       .installed = true,
       .programFolderWritable = false,
       .optionsBesideProgram = false,
       .optionsReadOnly = false,
       .filtersBesideProgram = false,
       .sampleInstalled = true,
       .filtersInUserFolder = true,
       .optionsFile = User,
       .filtersFile = UserFilters},
      {.name = "portable copy without filters offers the sample",
       .installed = false,
       .programFolderWritable = true,
       .optionsBesideProgram = false,
       .optionsReadOnly = false,
       .filtersBesideProgram = false,
       .sampleInstalled = true,
       .filtersInUserFolder = false,
       .optionsFile = Beside,
       .filtersFile = Sample},
  };
  for (const Case& test : cases) {
    FakeFileSystem fileSystem;
    fileSystem.AddDrive('C', platform::DriveFixed);
    fileSystem.AddFile("C:\\opt\\bin\\vignetrix");
    fileSystem.AddFolder("C:\\home\\.config\\Vignetrix");
    if (test.installed) {
      fileSystem.AddFile("C:\\opt\\share\\vignetrix\\installed");
    }
    if (test.optionsBesideProgram) {
      fileSystem.AddFile(Beside);
    }
    if (test.filtersBesideProgram) {
      fileSystem.AddFile(BesideFilters);
    }
    if (test.sampleInstalled) {
      fileSystem.AddFile(Sample);
    }
    if (test.filtersInUserFolder) {
      fileSystem.AddFile(UserFilters);
    }
    FakeProcess process;
    process.SetExecutablePath("C:\\opt\\bin\\vignetrix");
    process.SetProgramFolderWritable(test.programFolderWritable);
    if (test.optionsReadOnly) {
      process.SetProgramFileReadOnly("Vignetrix.cfg");
    }
    process.SetUserSettingsFolder("C:\\home\\.config\\Vignetrix");

    const core::SettingsFiles files = core::LocateSettingsFiles(process, fileSystem);

    EXPECT_EQ(files.optionsFile, test.optionsFile) << test.name;
    EXPECT_EQ(files.filtersFile, test.filtersFile) << test.name;
  }
}

TEST(SettingsLocationTest, WithoutAUserFolderTheProgramFolderIsKept) {
  FakeFileSystem fileSystem;
  fileSystem.AddDrive('C', platform::DriveFixed);
  FakeProcess process;
  process.SetExecutablePath("C:\\opt\\bin\\vignetrix");
  process.SetProgramFolderWritable(false);
  process.SetUserSettingsFolder("");

  EXPECT_EQ(core::LocateSettingsFiles(process, fileSystem).optionsFile,
            "C:\\opt\\bin\\Vignetrix.cfg");
}

}  // namespace
