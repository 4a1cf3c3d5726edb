/*
 * Two tables pin down cli::ParseCommandLine: one of argument lists with the CommandLine they must
 * produce, one of lists it must refuse with the exact French message. The first compares whole
 * CommandLine values, so an option that sets one field too many fails as well.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::CommandLine;

// Starts from a default CommandLine, so a row states only the fields that its arguments change.
// The lambdas passed in must capture nothing, or they would not convert to this function pointer.
CommandLine With(void (*set)(CommandLine& line)) {
  CommandLine line;
  set(line);
  return line;
}

TEST(CommandLineTest, ReadsOptionsLongShortAndClustered) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLine expected;
  };
  const Case cases[] = {
      {{}, CommandLine{}},
      {{"-asu", "X"}, With([](CommandLine& l) {
         l.allFilters = l.sizes = l.unixPaths = true;
         l.folders = {"X"};
       })},
      {{"-fthumbs.db"}, With([](CommandLine& l) { l.filters = {"thumbs.db"}; })},
      {{"-f", "a", "--filter=b", "--filter", "c", "--filter="}, With([](CommandLine& l) {
         // Repeated filters add up in order, and "--filter=" gives an empty filter rather than an
         // error.
         l.filters = {"a", "b", "c", ""};
       })},
      {{"-sf", "*.db", "-f", "-d"}, With([](CommandLine& l) {
         l.sizes = true;
         // An option that needs a value takes the next argument whatever it looks like: "-d" after
         // "-f" is a filter here, and deleteFound stays false.
         l.filters = {"*.db", "-d"};
       })},
      {{"-d", "-r", "-y", "--read-only"}, With([](CommandLine& l) {
         l.deleteFound = l.recycle = l.assumeYes = l.readOnlyFiles = true;
       })},
      {{"--delete", "--recycle", "--yes", "-dry"},
       With([](CommandLine& l) { l.deleteFound = l.recycle = l.assumeYes = true; })},
      {{"-dry", "--permanent-network"}, With([](CommandLine& l) {
         // "-dry" is the cluster of -d, -r and -y, not a word of its own.
         l.deleteFound = l.recycle = l.assumeYes = l.permanentNetwork = true;
       })},
      {{"--filters-file", "F", "--list-filters", "--filters-file=G"}, With([](CommandLine& l) {
         // Unlike filters, a second file replaces the first: G is kept, F is dropped.
         l.filtersFile = "G";
         l.listFilters = true;
       })},
      {{"-A", "--removable", "--network", "--all-drives"},
       With([](CommandLine& l) { l.allDrives = l.removableDrives = l.networkDrives = true; })},
      {{"-0", "--null", "--drives", "-h", "--help", "--version", "--unix-paths", "--size",
        "--all-filters"},
       With([](CommandLine& l) {
         l.nullTerminated = l.listDrives = l.help = l.version = l.unixPaths = l.sizes =
             l.allFilters = true;
       })},
      {{"-", "A", "--", "-d", "--size"}, With([](CommandLine& l) {
         // A lone "-" is a folder, and after "--" so is everything else, even "-d" and "--size".
         l.folders = {"-", "A", "-d", "--size"};
       })},
  };
  for (const Case& c : cases) {
    cli::CommandLineError error;
    const auto line = cli::ParseCommandLine(c.arguments, &error);
    // Must be an ASSERT, since the next check dereferences the result.
    ASSERT_TRUE(line) << testing::PrintToString(c.arguments) << ": " << error.message;
    EXPECT_TRUE(*line == c.expected) << testing::PrintToString(c.arguments);
  }
}

TEST(CommandLineTest, RefusesWhatItCannotReadNamingTheArgument) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // In a cluster the message names the letter at fault: "-sux" gets past s and u and stops at x.
  // The later rows hold options that parse but lack the one they depend on; "-r -y" lacks --delete
  // for both, and --recycle is the one reported.
  const Case cases[] = {
      {{"--size=1"}, "l'option « --size » ne prend pas d'argument"},
      {{"--version="}, "l'option « --version » ne prend pas d'argument"},
      {{"--filter"}, "l'option « --filter » requiert un argument"},
      {{"--filters-file"}, "l'option « --filters-file » requiert un argument"},
      {{"-f"}, "l'option « -f » requiert un argument"},
      {{"-sf"}, "l'option « -f » requiert un argument"},
      {{"-x"}, "option invalide -- « x »"},
      {{"-sux"}, "option invalide -- « x »"},
      {{"--nope"}, "option non reconnue « --nope »"},
      {{"--nope=1"}, "option non reconnue « --nope=1 »"},
      {{"--Size"}, "option non reconnue « --Size »"},
      {{"-r", "-y"}, "l'option « --recycle » ne s'emploie qu'avec « --delete »"},
      {{"--read-only"}, "l'option « --read-only » ne s'emploie qu'avec « --delete »"},
      {{"-y"}, "l'option « --yes » ne s'emploie qu'avec « --delete »"},
      {{"-d", "-y", "--permanent-network"},
       "l'option « --permanent-network » ne s'emploie qu'avec « --recycle »"},
      {{"--removable"}, "l'option « --removable » ne s'emploie qu'avec « --all-drives »"},
      {{"--network"}, "l'option « --network » ne s'emploie qu'avec « --all-drives »"},
      {{"-A", "X"}, "« --all-drives » et un dossier s'excluent"},
  };
  for (const Case& c : cases) {
    cli::CommandLineError error;
    EXPECT_FALSE(cli::ParseCommandLine(c.arguments, &error)) << testing::PrintToString(c.arguments);
    EXPECT_EQ(error.message, c.message) << testing::PrintToString(c.arguments);
  }
}

}  // namespace
