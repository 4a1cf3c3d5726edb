#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/FilterList.h"
#include "core/Options.h"
#include "core/TextHelpers.h"
#include "core/Wildcard.h"
#include "platform/IniFile.h"

namespace {

struct Expectation {
  std::vector<std::string> matches;
  std::vector<std::string> misses;
};

// Names as the search hands them to the matcher: lower-cased.
const std::map<std::string, Expectation>& ExpectationsByPattern() {
  static const std::map<std::string, Expectation> expectations = {
      {"ehthumbs.db", {{"ehthumbs.db"}, {"ehthumbs_vista.db", "thumbs.db", "ehthumbs.db.bak"}}},
      {"ehthumbs_vista.db", {{"ehthumbs_vista.db"}, {"ehthumbs.db", "ehthumbs_vista.dbx"}}},
      {"desktop.ini", {{"desktop.ini"}, {"mydesktop.ini", "desktop.ini.txt", "desktop.in"}}},
      {".ds_store", {{".ds_store"}, {"ds_store", "a.ds_store", ".ds_store.txt"}}},
      {"._*", {{"._photo.jpg", "._.ds_store", "._x"}, {"photo.jpg", "_.x", "a._b"}}},
      {".apdisk", {{".apdisk"}, {"apdisk", ".apdisk.old"}}},
      {".directory", {{".directory"}, {"directory", "a.directory", ".directory.bak"}}},
      {".bridgecache", {{".bridgecache"}, {".bridgecachet", "bridgecache", ".bridgecache.old"}}},
      {".bridgecachet", {{".bridgecachet"}, {".bridgecache", ".bridgecachetx"}}},
      // A Windows download's Zone.Identifier stream copied to Linux: "photo.jpg:Zone.Identifier",
      // whose ":" reaches the matcher as U+F03A, as every DOS name shows a character that a
      // Windows name cannot hold.
      {"*.identifier",
       {{"photo.jpg\uF03Azone.identifier", "setup.exe\uF03Azone.identifier", "zone.identifier"},
        {"zone.identifier.txt", "identifier", "photo.jpg", ".identifier"}}},
      {"zbthumbnail.info", {{"zbthumbnail.info"}, {"zbthumbnail.info.txt", "thumbnail.info"}}},
      {"synofile_thumb_*",
       {{"synofile_thumb_xl.jpg", "synofile_thumb_m.jpg", "synofile_thumb_b.png"},
        {"synophoto_thumb_m.jpg", "synofile_thumb", "synofile_thumbnail.jpg",
         "x_synofile_thumb_m.jpg", "@eadir"}}},
      {"synophoto_thumb_*",
       {{"synophoto_thumb_xl.jpg", "synophoto_thumb_sm.jpg", "synophoto_thumb_s.jpg"},
        {"synofile_thumb_m.jpg", "synophoto_film_m.mp4", "synophoto_thumb",
         "my_synophoto_thumb_m.jpg"}}},
  };
  return expectations;
}

core::FilterList SampleFilterList() {
  core::Options options;
  options.Filters = true;
  options.Defaulft = false;
  return core::FillFilterList(options, platform::TIniFile(VIGNETRIX_SAMPLE_FILTERS));
}

TEST(SampleFiltersTest, EachEntryMatchesExactlyWhatItNames) {
  const core::FilterList list = SampleFilterList();

  ASSERT_EQ(list.entries.size(), ExpectationsByPattern().size());
  for (const std::string& entry : list.entries) {
    const std::string pattern = core::ExtractFilterPattern(entry);
    const auto expectation = ExpectationsByPattern().find(pattern);
    ASSERT_NE(expectation, ExpectationsByPattern().end()) << "unexpected pattern in " << entry;
    for (const std::string& name : expectation->second.matches) {
      EXPECT_TRUE(core::MatchWildcard(name, pattern)) << pattern << " should match " << name;
    }
    for (const std::string& name : expectation->second.misses) {
      EXPECT_FALSE(core::MatchWildcard(name, pattern)) << pattern << " should not match " << name;
    }
  }
}

// Picasa keeps its edits, stars and faces in these files: no sample entry may take them.
TEST(SampleFiltersTest, NoEntryTakesWhatIsNeverLitter) {
  for (const std::string& entry : SampleFilterList().entries) {
    const std::string pattern = core::ExtractFilterPattern(entry);
    for (const char* name : {".picasa.ini", "picasa.ini"}) {
      EXPECT_FALSE(core::MatchWildcard(name, pattern)) << entry << " takes " << name;
    }
  }
}

// The file is read as UTF-8 only while all of it is valid UTF-8: one stray byte and the whole file
// is read as Windows-1252, every accented description garbled in the filter selector.
TEST(SampleFiltersTest, DescriptionsReachTheListAsWritten) {
  const core::FilterList list = SampleFilterList();
  std::ifstream file(VIGNETRIX_SAMPLE_FILTERS, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

  ASSERT_FALSE(list.entries.empty());
  for (const std::string& entry : list.entries) {
    const std::string description = entry.substr(0, entry.rfind(" ("));
    EXPECT_NE(text.find("\n" + description + "="), std::string::npos) << entry;
  }
}

}  // namespace
