#include "core/SettingsLocation.h"

#include <gtest/gtest.h>

#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeProcess.h"

namespace {

using test_support::FakeFileSystem;
using test_support::FakeProcess;

TEST(SettingsLocationTest, FilesStayBesideTheProgramUnlessItsFolderBelongsToTheSystem) {
  struct Case {
    const char* name;
    bool programFolderWritable;
    bool optionsBesideProgram;
    bool filtersBesideProgram;
    bool sampleInstalled;
    bool filtersInUserFolder;
    const char* optionsFile;
    const char* filtersFile;
  };
  const Case cases[] = {
      {"portable copy", true, false, false, false, false, "C:\\opt\\bin\\Vignetrix.cfg",
       "C:\\opt\\bin\\Vignetrix.ini"},
      {"options kept where they already are", false, true, true, false, false,
       "C:\\opt\\bin\\Vignetrix.cfg", "C:\\opt\\bin\\Vignetrix.ini"},
      {"installed copy", false, false, false, false, false,
       "C:\\home\\.config\\Vignetrix\\Vignetrix.cfg",
       "C:\\home\\.config\\Vignetrix\\Vignetrix.ini"},
      {"installed copy offers the sample", false, false, false, true, false,
       "C:\\home\\.config\\Vignetrix\\Vignetrix.cfg", "C:\\opt\\share\\vignetrix\\Vignetrix.ini"},
      {"the user's own filters win over the sample", false, false, false, true, true,
       "C:\\home\\.config\\Vignetrix\\Vignetrix.cfg",
       "C:\\home\\.config\\Vignetrix\\Vignetrix.ini"},
      {"portable copy without filters offers the sample", true, false, false, true, false,
       "C:\\opt\\bin\\Vignetrix.cfg", "C:\\opt\\share\\vignetrix\\Vignetrix.ini"},
  };
  for (const Case& test : cases) {
    FakeFileSystem fileSystem;
    fileSystem.AddDrive('C', platform::DriveFixed);
    fileSystem.AddFile("C:\\opt\\bin\\vignetrix");
    fileSystem.AddFolder("C:\\home\\.config\\Vignetrix");
    if (test.optionsBesideProgram) {
      fileSystem.AddFile("C:\\opt\\bin\\Vignetrix.cfg");
    }
    if (test.filtersBesideProgram) {
      fileSystem.AddFile("C:\\opt\\bin\\Vignetrix.ini");
    }
    if (test.sampleInstalled) {
      fileSystem.AddFile("C:\\opt\\share\\vignetrix\\Vignetrix.ini");
    }
    if (test.filtersInUserFolder) {
      fileSystem.AddFile("C:\\home\\.config\\Vignetrix\\Vignetrix.ini");
    }
    FakeProcess process;
    process.SetExecutablePath("C:\\opt\\bin\\vignetrix");
    process.SetProgramFolderWritable(test.programFolderWritable);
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
