/*
 * Checks the helpers that cut and join backslash-separated paths by comparing each result with a
 * literal. The cases share no state, so they can run in any order. They fix the edge results
 * callers meet: empty text stays empty, and adding or dropping a backslash touches at most one.
 */
#include "dirtree/PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dirtree::AppendBackslash;
using dirtree::CountBackslashes;
using dirtree::DropLastBackslash;
using dirtree::LastComponent;
using dirtree::PathPrefix;

TEST(PathTextTest, AppendBackslashLeavesEmptyTextAndExistingBackslashAlone) {
  EXPECT_EQ(AppendBackslash(""), "");
  EXPECT_EQ(AppendBackslash("C:"), "C:\\");
  EXPECT_EQ(AppendBackslash("C:\\"), "C:\\");
  EXPECT_EQ(AppendBackslash("C:\\DATA"), "C:\\DATA\\");
}

TEST(PathTextTest, DropLastBackslashRemovesOneOnly) {
  EXPECT_EQ(DropLastBackslash(""), "");
  EXPECT_EQ(DropLastBackslash("C:\\DATA\\"), "C:\\DATA");
  EXPECT_EQ(DropLastBackslash("C:\\DATA\\\\"), "C:\\DATA\\");
  EXPECT_EQ(DropLastBackslash("C:\\DATA"), "C:\\DATA");
}

TEST(PathTextTest, PathPrefixStopsAtTheNthBackslash) {
  struct Case {
    const char* path;
    std::size_t count;
    const char* prefix;
  };
  // A count beyond the backslashes present yields the whole path: C:\A\B holds two, so a count of
  // 3 returns it as it is, with no backslash added.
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

TEST(PathTextTest, LastComponentIgnoresTheTrailingBackslash) {
  EXPECT_EQ(LastComponent("C:\\Program Files\\"), "Program Files");
  EXPECT_EQ(LastComponent("C:\\A\\bc"), "bc");
  EXPECT_EQ(LastComponent("C:\\"), "C:");
}

}  // namespace
