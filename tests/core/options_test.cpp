/*
 * Checks how options pass between a file on disk and an Options object. The fixture gives a test a
 * temporary folder, where it writes a file or leaves none, loads it through platform::TIniFile and
 * LoadOptions, and compares single fields or the exact text SaveOptions leaves. Two fixture tests
 * go through OpenIniFile, which finds the real file by a mapping from DOS paths that the caller
 * supplies. The tests without the fixture look at the built paths alone.
 */
#include "core/Options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FilterList.h"
#include "core/IniFiles.h"
#include "platform/IniFile.h"

namespace core {
namespace {

namespace fs = std::filesystem;

class OptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "options_test.XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // real name is known only after the call. A fatal failure here makes GoogleTest skip the test
    // body.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }

  void TearDown() override { fs::remove_all(m_folder); }

  std::string FilePath() const { return (m_folder / "Vignetrix.cfg").string(); }

  // The stream is a temporary, closed and flushed at the end of the statement, so a TIniFile
  // opened next finds the whole text. Opening truncates the file, which lets the loops below reuse
  // one path.
  void WriteFile(const std::string& text) const {
    std::ofstream(FilePath(), std::ios::binary) << text;
  }

  // A file that cannot be opened reads as an empty string, which then fails the comparison with
  // the expected text.
  std::string ReadFile() const {
    std::ifstream stream(FilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  }

  fs::path m_folder;
  Options m_options;
};

TEST_F(OptionsTest, FirstRunGivesTheDefaultsAndCloseWritesExactlyTheSavedKeys) {
  // No file exists yet, so the values come from the defaults and the folder from the third
  // argument.
  platform::TIniFile file(FilePath());
  LoadOptions(m_options, file, "C:\\DATA\\");

  const Options& options = m_options;
  EXPECT_FALSE(options.LastFolder);
  EXPECT_EQ(options.FolderName, "C:\\DATA\\");
  EXPECT_TRUE(options.Defaulft);
  EXPECT_FALSE(options.Filters);
  EXPECT_FALSE(options.RemovableDisk);
  EXPECT_FALSE(options.NetworkDisk);
  EXPECT_TRUE(options.NetworkDisk2);
  EXPECT_TRUE(options.FilesChecked);
  EXPECT_FALSE(options.AllDrives);
  EXPECT_FALSE(options.AllFilters);
  EXPECT_FALSE(options.ReadOnlyFiles);
  EXPECT_FALSE(options.UseRecycleBin);
  EXPECT_EQ(options.Splitter, 270);

  // Defaulft and NetworkDisk2 are read but not written, and FolderName is left out because
  // LastFolder is off.
  SaveOptions(m_options, file, "C:\\DATA\\");
  EXPECT_EQ(ReadFile(),
            "[OPTIONS]\nLastFolder=0\nFilters=0\nRemovableDisk=0\nNetworkDisk=0\nFilesChecked=1\n"
            "AllDrives=0\nAllFilters=0\nReadOnlyFiles=0\nUseRecycleBin=0\nSplitter=270\n");
}

TEST_F(OptionsTest, ReadsNumbersAndKeepsTheCurrentValueForAnythingElse) {
  struct Case {
    const char* line;
    bool Options::*option;
    bool expected;
  };
  // A nonzero number means on, so 2 and -1 both give true. Anything that is not a number keeps the
  // current value: "abc" leaves AllDrives false but FilesChecked true, which shows that it is not
  // simply read as 0. Key case and spaces around the value do not matter.
  const Case cases[] = {
      {.line = "AllDrives=0x1", .option = &Options::AllDrives, .expected = true},
      {.line = "AllDrives=abc", .option = &Options::AllDrives, .expected = false},
      {.line = "AllDrives=", .option = &Options::AllDrives, .expected = false},
      {.line = "alldrives = 2 ", .option = &Options::AllDrives, .expected = true},
      {.line = "FilesChecked=abc", .option = &Options::FilesChecked, .expected = true},
      {.line = "FilesChecked=0X0", .option = &Options::FilesChecked, .expected = false},
      {.line = "Defaulft=0", .option = &Options::Defaulft, .expected = false},
      {.line = "NetworkDisk2=0", .option = &Options::NetworkDisk2, .expected = false},
      {.line = "LastFolder=1", .option = &Options::LastFolder, .expected = true},
      {.line = "UseRecycleBin=-1", .option = &Options::UseRecycleBin, .expected = true},
  };
  for (const Case& test : cases) {
    // A rejected value keeps what the object already holds, so a shared object would carry one
    // case's result into the next.
    Options options;
    WriteFile(std::string("[OPTIONS]\n") + test.line + "\n");
    LoadOptions(options, platform::TIniFile(FilePath()), "C:\\");
    EXPECT_EQ(options.*test.option, test.expected) << test.line;
  }

  // A number must fill the whole value: "12abc" is not read as 12. 99999999999 does not fit an int
  // and also leaves 270, while -5 is taken as it is.
  const std::pair<const char*, int> splitterCases[] = {
      {"Splitter=300", 300},   {"Splitter=0x10", 16},         {"Splitter=-5", -5},
      {"Splitter=12abc", 270}, {"Splitter=99999999999", 270}, {"Splitter=", 270},
  };
  for (const auto& [line, expected] : splitterCases) {
    Options options;
    WriteFile(std::string("[OPTIONS]\n") + line + "\n");
    LoadOptions(options, platform::TIniFile(FilePath()), "C:\\");
    EXPECT_EQ(options.Splitter, expected) << line;
  }
}

TEST_F(OptionsTest, ReadsFolderNameWhateverLastFolderSays) {
  WriteFile("[OPTIONS]\nLastFolder=0\nFolderName=D:\\PHOTOS\\\n");
  LoadOptions(m_options, platform::TIniFile(FilePath()), "C:\\");
  EXPECT_FALSE(m_options.LastFolder);
  EXPECT_EQ(m_options.FolderName, "D:\\PHOTOS\\");
}

TEST_F(OptionsTest, SaveChangesOnlyItsKeysAndKeepsEverythingElse) {
  WriteFile(
      "; Vignetrix\n"
      "[Interface]\n"
      "FormVersion=0\n"
      "MinMaxPos=-1,-1,-1,-1\n"
      "NormPos=10,20,810,620\n"
      "\n"
      "[OPTIONS]\n"
      "Defaulft=0\n"
      "NetworkDisk2=0\n"
      "LastFolder=1\n"
      "FolderName=D:\\OLD\\\n"
      "; kept by hand\n"
      "Unknown=keep me\n"
      "AllDrives=1\n"
      "\n"
      "[Autre]\n"
      "x=y\n");
  platform::TIniFile file(FilePath());
  LoadOptions(m_options, file, "C:\\");
  m_options.LastFolder = false;
  m_options.Splitter = 312;

  SaveOptions(m_options, file, "E:\\NEW\\");

  // Keys already present change in place, as LastFolder does. Missing ones go to the end of the
  // section in saving order, before the blank line that parts it from the next section.
  EXPECT_EQ(ReadFile(),
            "; Vignetrix\n"
            "[Interface]\n"
            "FormVersion=0\n"
            "MinMaxPos=-1,-1,-1,-1\n"
            "NormPos=10,20,810,620\n"
            "\n"
            "[OPTIONS]\n"
            "Defaulft=0\n"
            "NetworkDisk2=0\n"
            "LastFolder=0\n"
            "FolderName=D:\\OLD\\\n"
            "; kept by hand\n"
            "Unknown=keep me\n"
            "AllDrives=1\n"
            "Filters=0\n"
            "RemovableDisk=0\n"
            "NetworkDisk=0\n"
            "FilesChecked=1\n"
            "AllFilters=0\n"
            "ReadOnlyFiles=0\n"
            "UseRecycleBin=0\n"
            "Splitter=312\n"
            "\n"
            "[Autre]\n"
            "x=y\n");

  // The folder written while LastFolder was on is still read, and Defaulft stays off.
  Options reread;
  LoadOptions(reread, file, "C:\\");
  EXPECT_EQ(reread.FolderName, "D:\\OLD\\");
  EXPECT_FALSE(reread.Defaulft);
}

TEST_F(OptionsTest, LastFolderOnWritesTheSelectedFolderAfterIt) {
  platform::TIniFile file(FilePath());
  m_options.LastFolder = true;
  m_options.FilesChecked = false;
  SaveOptions(m_options, file, "D:\\PHOTOS\\");
  EXPECT_EQ(ReadFile(),
            "[OPTIONS]\nLastFolder=1\nFolderName=D:\\PHOTOS\\\nFilters=0\nRemovableDisk=0\n"
            "NetworkDisk=0\nFilesChecked=0\nAllDrives=0\nAllFilters=0\nReadOnlyFiles=0\n"
            "UseRecycleBin=0\nSplitter=270\n");
}

TEST_F(OptionsTest, OpenIniFileReadsTheFileTheDosPathMapsTo) {
  WriteFile("[OPTIONS]\nSplitter=123\n");
  const std::string dosPath = OptionsFilePath("C:\\PROG");
  std::string mapped;
  // Recording the argument shows that the DOS path reaches the mapping unchanged.
  const platform::TIniFile file = OpenIniFile(dosPath, [&](const std::string& path) {
    mapped = path;
    return std::optional<std::string>(FilePath());
  });
  EXPECT_EQ(mapped, dosPath);
  LoadOptions(m_options, file, "C:\\");
  EXPECT_EQ(m_options.Splitter, 123);
}

TEST_F(OptionsTest, AFileThatCannotBeWrittenIsReportedWithItsDosPath) {
  const std::string dosPath = OptionsFilePath("C:\\PROG");
  const std::string message = "Impossible d'écrire dans " + dosPath;
  const std::string absentFolder = (m_folder / "absent" / "Vignetrix.cfg").string();
  // Two ways to have nowhere to write: no real path at all, and a path inside a folder that does
  // not exist. Loading must still succeed in both and leave the defaults.
  const platform::PathMapping mappings[] = {
      [](const std::string&) { return std::optional<std::string>(); },
      [&](const std::string&) { return std::optional<std::string>(absentFolder); },
  };
  for (const platform::PathMapping& mapping : mappings) {
    platform::TIniFile file = OpenIniFile(dosPath, mapping);
    LoadOptions(m_options, file, "C:\\");
    EXPECT_EQ(m_options.Splitter, 270);
    try {
      SaveOptions(m_options, file, "C:\\");
      // Records the failure without leaving the test, so the second mapping is still tried.
      ADD_FAILURE() << "the save did not fail";
    } catch (const platform::IniWriteError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(OptionsFilePathTest, IsVignetrixWithAnExtensionInTheProgramFolder) {
  const std::string path = OptionsFilePath("C:\\Outils");
  const std::string prefix = "C:\\Outils\\Vignetrix.";
  ASSERT_EQ(path.substr(0, prefix.size()), prefix);
  EXPECT_GT(path.size(), prefix.size());
}

// Both files sit in the program folder: saving the options must never write into the filters.
TEST(OptionsFilePathTest, IsNotTheFiltersFileInAnyCase) {
  // Windows file names ignore case, so two paths that differ only in case would be one file. The
  // cast matters because toupper is undefined for negative char values.
  const auto upper = [](std::string text) {
    for (char& character : text) {
      character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return text;
  };
  EXPECT_NE(upper(OptionsFilePath("C:\\Outils")), upper(FiltersFilePath("C:\\Outils")));
}

}  // namespace
}  // namespace core
