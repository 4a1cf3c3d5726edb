/*
 * Runs a table of argument lists through ReadStartArguments and compares the folder and the two
 * flags of the result with what each row expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartArguments.h"

namespace {

using app::ReadStartArguments;
using app::StartArguments;

// The window's command line: "/noversion" first is the font switch, the first other argument that
// is not an option is the folder, and whatever else is given is left aside.
TEST(StartArgumentsTest, TheSwitchFirstThenOneFolderAndNothingElseCounts) {
  struct Case {
    std::vector<std::string> arguments;
    std::string folder;
    // Both flags default to false and are checked for every row, so a row that leaves them out
    // also proves that they stay unset.
    bool help = false;
    bool version = false;
  };
  // The switch matches in any case, but only once and only whole: a second "/noversion", or
  // "/noversion2", is the folder. Empty arguments are passed over, so {"", "photos"} gives
  // "photos". A lone "-" is a folder, and after "--" even "--help" is one.
  const Case cases[] = {
      {.arguments = {}, .folder = ""},
      {.arguments = {"/noversion"}, .folder = ""},
      {.arguments = {"/NoVersion"}, .folder = ""},
      {.arguments = {"/NOVERSION", "C:\\DATA"}, .folder = "C:\\DATA"},
      {.arguments = {"/noversion", "/noversion"}, .folder = "/noversion"},
      {.arguments = {"/tmp", "/noversion"}, .folder = "/tmp"},
      {.arguments = {"/noversion2"}, .folder = "/noversion2"},
      {.arguments = {"-foo"}, .folder = ""},
      {.arguments = {"--no-such-option", "photos"}, .folder = "photos"},
      {.arguments = {"a", "b"}, .folder = "a"},
      {.arguments = {""}, .folder = ""},
      {.arguments = {"", "photos"}, .folder = "photos"},
      {.arguments = {"--", "-foo"}, .folder = "-foo"},
      {.arguments = {"-"}, .folder = "-"},
      {.arguments = {"--help"}, .folder = "", .help = true},
      {.arguments = {"photos", "-h"}, .folder = "photos", .help = true},
      {.arguments = {"/noversion", "--version"}, .folder = "", .version = true},
      {.arguments = {"--", "--help"}, .folder = "--help"},
  };
  for (const Case& test : cases) {
    const StartArguments read = ReadStartArguments(test.arguments);
    const std::string shown = testing::PrintToString(test.arguments);
    EXPECT_EQ(read.folder, test.folder) << shown;
    EXPECT_EQ(read.help, test.help) << shown;
    EXPECT_EQ(read.version, test.version) << shown;
  }
}

}  // namespace
