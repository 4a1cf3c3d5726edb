/*
 * Checks how a filter list is built from a built-in entry and the [Filtres] section of an ini
 * file, and which commands it enables. The fixture's tests write their files into a fresh
 * temporary folder, set Options by hand or through LoadOptions, pass both to FillFilterList and
 * compare the returned entries in order. One test carries the entries on to ExtractFilterPattern,
 * which takes the pattern back out of the text. The last test touches no disk and compares paths
 * only.
 */
#include "core/FilterList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/ScrambledString.h"
#include "core/StoredStrings.h"
#include "core/TextHelpers.h"
#include "platform/IniFile.h"

namespace core {
namespace {

namespace fs = std::filesystem;

class FilterListTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "filter_list_test.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable string, which holds the
    // folder's path only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }

  void TearDown() override { fs::remove_all(m_folder); }

  std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the ini file is read. Binary mode keeps them exactly as given, and an earlier
    // file of that name is replaced.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }

  fs::path m_folder;
};

TEST_F(FilterListTest, BuildsTheEntriesAndTheCommandStates) {
  const std::string builtIn = Unscramble(BuiltInFilterEntry);
  struct Case {
    const char* description;
    std::optional<std::string> filtersFile;  // nothing: there is no filters file
    bool defaulft;
    bool filters;
    std::vector<std::string> entries;
    bool filtersCommandEnabled;
  };
  const std::string twoLines = "[Filtres]\nImages=*.jpg\nCaches=cache.db\n";
  // The built-in entry is left out only when Defaulft is off, Filters is on and the file yields at
  // least one entry. filtersCommandEnabled follows the file's presence alone, even when no line in
  // it is valid. Lines without a description, a pattern or an equals sign give no entry.
  const std::vector<Case> cases = {
      {"no filters file", std::nullopt, true, true, {builtIn}, false},
      {"no filters file, built-in entry not wanted", std::nullopt, false, true, {builtIn}, false},
      {"external filters off", twoLines, true, false, {builtIn}, true},
      {"external filters off, built-in entry not wanted", twoLines, false, false, {builtIn}, true},
      {"built-in entry first, then the file's in file order",
       twoLines,
       true,
       true,
       {builtIn, "Images (*.jpg)", "Caches (cache.db)"},
       true},
      {"the file's entries alone",
       twoLines,
       false,
       true,
       {"Images (*.jpg)", "Caches (cache.db)"},
       true},
      {"odd lines",
       "[Filtres]\nCache (XP)=cache.db\nEmpty=\n=no description\njust text\n; comment\n"
       "X=a)b\n[Autre]\nOther=*.x\n",
       false,
       true,
       {"Cache (XP) (cache.db)", "X (a)b)"},
       true},
      {"no valid line", "[Filtres]\nEmpty=\njust text\n", false, true, {builtIn}, true},
      {"no section Filtres", "[Autre]\nImages=*.jpg\n", false, true, {builtIn}, true},
      {"file written on Windows",
       "[Filtres]\nVid\xE9os=*.avi\n",
       false,
       true,
       {"Vidéos (*.avi)"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    if (c.filtersFile) {
      WriteFile("Vignetrix.ini", *c.filtersFile);
    } else {
      // The cases share one folder, so a file from an earlier case has to go; removing an absent
      // one is no error.
      fs::remove(PathOf("Vignetrix.ini"));
    }
    Options options;
    options.Defaulft = c.defaulft;
    options.Filters = c.filters;
    options.AllFilters = true;

    const FilterList list = FillFilterList(options, platform::TIniFile(PathOf("Vignetrix.ini")));

    EXPECT_EQ(list.entries, c.entries);
    EXPECT_EQ(list.filtersCommandEnabled, c.filtersCommandEnabled);
    // AllFilters is on in every case, yet a list of one entry must still report the command as
    // disabled and unchecked.
    const bool severalEntries = c.entries.size() > 1;
    EXPECT_EQ(list.allFiltersCommandEnabled, severalEntries);
    EXPECT_EQ(list.allFiltersCommandUnchecked, !severalEntries);
  }
}

TEST_F(FilterListTest, EntriesYieldThePatternBetweenTheFirstParentheses) {
  WriteFile("Vignetrix.ini", "[Filtres]\nImages=*.jpg\nCache (XP)=cache.db\nX=a)b\n");
  Options options;
  options.Filters = true;

  const FilterList list = FillFilterList(options, platform::TIniFile(PathOf("Vignetrix.ini")));

  std::vector<std::string> patterns;
  for (const std::string& entry : list.entries) {
    patterns.push_back(ExtractFilterPattern(entry));
  }
  // "Cache (XP) (cache.db)" gives XP and "X (a)b)" gives a, because the first closing parenthesis
  // ends the pattern.
  EXPECT_EQ(patterns, (std::vector<std::string>{"thumbs.db", "*.jpg", "XP", "a"}));
}

TEST_F(FilterListTest, DefaulftSetToZeroInTheOptionsFileLeavesTheBuiltInEntryOut) {
  WriteFile("Vignetrix.cfg", "[OPTIONS]\nDefaulft=0\nFilters=1\n");
  WriteFile("Vignetrix.ini", "[Filtres]\nImages=*.jpg\nVideos=*.avi\n");
  Options options;
  LoadOptions(options, platform::TIniFile(PathOf("Vignetrix.cfg")), "C:\\");

  const FilterList list = FillFilterList(options, platform::TIniFile(PathOf("Vignetrix.ini")));

  EXPECT_EQ(list.entries, (std::vector<std::string>{"Images (*.jpg)", "Videos (*.avi)"}));
  // Two entries from the file are enough to enable the command without the built-in one.
  EXPECT_TRUE(list.allFiltersCommandEnabled);
}

TEST(FiltersFilePathTest, IsTheIniFileInTheProgramFolder) {
  EXPECT_EQ(FiltersFilePath("C:\\Programmes\\Vignetrix"),
            "C:\\Programmes\\Vignetrix\\Vignetrix.ini");
  EXPECT_EQ(FiltersFilePath("D:"), "D:\\Vignetrix.ini");
}

}  // namespace
}  // namespace core
