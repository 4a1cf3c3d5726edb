#include "core/SettingsLocation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeProcess.h"

namespace {

using platform::DistrustReason;
using test_support::FakeFileSystem;
using test_support::FakeProcess;

constexpr const char* Program = "C:\\opt\\bin\\vignetrix";
constexpr const char* Marker = "C:\\opt\\share\\vignetrix\\installed";
constexpr const char* Beside = "C:\\opt\\bin\\Vignetrix.cfg";
constexpr const char* BesideFilters = "C:\\opt\\bin\\Vignetrix.ini";
constexpr const char* UserFolder = "C:\\home\\.config\\Vignetrix";
constexpr const char* User = "C:\\home\\.config\\Vignetrix\\Vignetrix.cfg";
constexpr const char* UserFilters = "C:\\home\\.config\\Vignetrix\\Vignetrix.ini";
constexpr const char* Sample = "C:\\opt\\share\\vignetrix\\Vignetrix.ini";

struct Case {
  const char* name;
  std::vector<const char*> files = {};
  std::vector<std::pair<const char*, platform::SettingsFileTrust>> distrusted = {};
  bool programFolderWritable = true;
  bool optionsReadOnly = false;
  const char* userFolder = UserFolder;
  const char* optionsFile = Beside;
  bool optionsTrusted = true;
  const char* filtersFile = BesideFilters;
  std::vector<std::string> ignored = {};
};

core::SettingsFiles Locate(const Case& test) {
  FakeFileSystem fileSystem;
  fileSystem.AddDrive('C', platform::DriveFixed);
  fileSystem.AddFile(Program);
  fileSystem.AddFolder(UserFolder);
  for (const char* file : test.files) {
    fileSystem.AddFile(file);
  }
  FakeProcess process;
  process.SetExecutablePath(Program);
  process.SetProgramFolderWritable(test.programFolderWritable);
  if (test.optionsReadOnly) {
    process.SetProgramFileReadOnly("Vignetrix.cfg");
  }
  process.SetUserSettingsFolder(test.userFolder);
  for (const auto& [file, trust] : test.distrusted) {
    process.DistrustFile(file, trust);
  }
  return core::LocateSettingsFiles(process, fileSystem);
}

void ExpectLocated(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    const core::SettingsFiles files = Locate(test);

    EXPECT_EQ(files.optionsFile, test.optionsFile) << test.name;
    EXPECT_EQ(files.optionsTrusted, test.optionsTrusted) << test.name;
    EXPECT_EQ(files.filtersFile, test.filtersFile) << test.name;
    EXPECT_EQ(files.ignored, test.ignored) << test.name;
  }
}

TEST(SettingsLocationTest, OnlyACopyThatIsNotInstalledKeepsItsFilesBesideItself) {
  ExpectLocated({
      {.name = "portable copy"},
      {.name = "portable copy keeps the options it has", .files = {Beside, BesideFilters}},
      {.name = "options beside a copy in a folder the user cannot write are still read",
       .files = {Beside, BesideFilters},
       .programFolderWritable = false},
      {.name = "a read-only options file is still read",
       .files = {Beside},
       .optionsReadOnly = true},
      {.name = "copy in a system folder",
       .programFolderWritable = false,
       .optionsFile = User,
       .filtersFile = UserFilters},
      {.name = "copy in a system folder still reads the filters it carries",
       .files = {BesideFilters},
       .programFolderWritable = false,
       .optionsFile = User},
      {.name = "installed copy",
       .files = {Marker, Sample},
       .programFolderWritable = false,
       .optionsFile = User,
       .filtersFile = Sample},
      {.name = "installed copy run by root, who may write beside it",
       .files = {Marker, Sample},
       .optionsFile = User,
       .filtersFile = Sample},
      {.name = "options left beside an installed copy are ignored",
       .files = {Marker, Sample, Beside, BesideFilters},
       .optionsFile = User,
       .filtersFile = Sample},
      {.name = "the user's own filters win over the sample",
       .files = {Marker, Sample, UserFilters},
       .programFolderWritable = false,
       .optionsFile = User,
       .filtersFile = UserFilters},
      {.name = "a copy that is not installed offers no sample of a share folder beside it",
       .files = {Sample}},
  });
}

// Anyone may make "share/vignetrix" beside a copy in /tmp, or a file in a folder that others may
// write: a file that another user could have written is never read.
TEST(SettingsLocationTest, AFileAnotherUserCouldHaveWrittenIsNamedAndNeverRead) {
  const platform::SettingsFileTrust theirs{DistrustReason::OwnedByOther, ""};
  const platform::SettingsFileTrust openToAll{DistrustReason::WritableByOthers, ""};
  const platform::SettingsFileTrust inOpenShare{DistrustReason::FolderWritableByOthers,
                                                "C:\\opt\\share"};
  const platform::SettingsFileTrust inOpenHome{DistrustReason::FolderWritableByOthers, "C:\\home"};
  const platform::SettingsFileTrust inTheirFolder{DistrustReason::FolderOwnedByOther,
                                                  "C:\\opt\\bin"};
  ExpectLocated({
      {.name = "a marker in a folder others may write makes no installed copy",
       .files = {Marker, Sample},
       .distrusted = {{Marker, inOpenShare}},
       .ignored = {"la marque d'installation « C:\\opt\\share\\vignetrix\\installed » est ignorée "
                   ": d'autres utilisateurs peuvent écrire dans le dossier « C:\\opt\\share »"}},
      {.name = "another user's filters beside a copy",
       .files = {BesideFilters},
       .distrusted = {{BesideFilters, theirs}},
       .filtersFile = "",
       .ignored = {"le fichier des filtres « C:\\opt\\bin\\Vignetrix.ini » est ignoré : il "
                   "appartient à un autre utilisateur"}},
      {.name = "options beside a copy that others may write go to the user's folder",
       .files = {Beside},
       .distrusted = {{Beside, openToAll}},
       .optionsFile = User,
       .filtersFile = UserFilters,
       .ignored = {"le fichier des options « C:\\opt\\bin\\Vignetrix.cfg » est ignoré : "
                   "d'autres utilisateurs peuvent le modifier"}},
      {.name = "a copy in another user's folder, with nothing there yet",
       .distrusted = {{Beside, inTheirFolder}, {BesideFilters, inTheirFolder}},
       .optionsFile = User,
       .filtersFile = UserFilters},
      {.name = "an installed sample that is not trusted",
       .files = {Marker, Sample},
       .distrusted = {{Sample, theirs}},
       .optionsFile = User,
       .filtersFile = UserFilters,
       .ignored = {"le fichier des filtres « C:\\opt\\share\\vignetrix\\Vignetrix.ini » est "
                   "ignoré : il appartient à un autre utilisateur"}},
      {.name = "the user's filters not trusted, the sample is read",
       .files = {Marker, Sample, UserFilters},
       .distrusted = {{UserFilters, openToAll}},
       .optionsFile = User,
       .filtersFile = Sample,
       .ignored = {"le fichier des filtres « C:\\home\\.config\\Vignetrix\\Vignetrix.ini » est "
                   "ignoré : d'autres utilisateurs peuvent le modifier"}},
      {.name = "a settings folder that others may change is neither read nor written",
       .files = {Marker, Sample},
       .distrusted = {{User, inOpenHome}, {UserFilters, inOpenHome}},
       .optionsFile = User,
       .optionsTrusted = false,
       .filtersFile = Sample,
       .ignored = {"le fichier des options « C:\\home\\.config\\Vignetrix\\Vignetrix.cfg » est "
                   "ignoré : d'autres utilisateurs peuvent écrire dans le dossier « C:\\home »"}},
  });
}

// Writing beside the program in bin/ would leave options there for whoever runs it next.
TEST(SettingsLocationTest, AnInstalledCopyWithoutAUserFolderKeepsItsOptionsNowhere) {
  ExpectLocated({{.name = "installed copy of a user without a settings folder",
                  .files = {Marker, Sample, Beside},
                  .userFolder = "",
                  .optionsFile = "Vignetrix.cfg",
                  .optionsTrusted = false,
                  .filtersFile = Sample}});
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
