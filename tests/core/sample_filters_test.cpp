#include <gtest/gtest.h>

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
      {".picasa.ini", {{".picasa.ini"}, {"picasa.ini", "x.picasa.ini"}}},
      {"picasa.ini", {{"picasa.ini"}, {".picasa.ini", "mypicasa.ini"}}},
      {"zbthumbnail.info", {{"zbthumbnail.info"}, {"zbthumbnail.info.txt", "thumbnail.info"}}},
  };
  return expectations;
}

TEST(SampleFiltersTest, EachEntryMatchesExactlyWhatItNames) {
  core::Options options;
  options.Filters = true;
  options.Defaulft = false;
  const core::FilterList list =
      core::FillFilterList(options, platform::TIniFile(VIGNETRIX_SAMPLE_FILTERS));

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

}  // namespace
