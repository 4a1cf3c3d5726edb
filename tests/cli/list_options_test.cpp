/*
 * These tests call the command-line parser directly, without starting the program, so no file
 * named in the arguments has to exist. One table pairs accepted arguments with the CommandLine
 * they must produce, another pairs refused ones with their exact message. The last test looks for
 * the same options in the help text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace {

using cli::CommandLine;

// The reviewed lists, the log and the expressions of the filters, as the command line reads them.
TEST(ListOptionsTest, AreReadWithWhatTheyGoWith) {
  struct Case {
    std::vector<std::string> arguments;
    // A plain function pointer is enough, as the lambdas below capture nothing. Each sets only the
    // fields its arguments should change and leaves the rest at their defaults.
    void (*expected)(CommandLine& line);
  };
  const Case cases[] = {
      {{"--output-list", "found.jsonl", "/srv"},
       [](CommandLine& l) {
         l.outputList = "found.jsonl";
         l.folders = {"/srv"};
       }},
      {{"--output-list=l", "-d", "-y", "--log", "x.log"},
       [](CommandLine& l) {
         l.outputList = "l";
         l.deleteFound = l.assumeYes = true;
         l.logFile = "x.log";
       }},
      // A list to delete from is a deletion: -r, --read-only and -y go with it.
      {{"--delete-list", "l", "-r", "--read-only", "-y", "--log=x", "-u"},
       [](CommandLine& l) {
         // No -d is typed here, yet deleteFound is expected: --delete-list sets it by itself, and
         // that is what lets -r, --read-only and -y through.
         l.deleteList = "l";
         l.deleteFound = l.recycle = l.readOnlyFiles = l.assumeYes = l.unixPaths = true;
         l.logFile = "x";
       }},
      {{"--print-regex", "-a", "-f", "*.tmp", "--filters-file", "F"},
       [](CommandLine& l) {
         l.printRegex = l.allFilters = true;
         l.filters = {"*.tmp"};
         l.filtersFile = "F";
       }},
      {{"--print-basic-regex"}, [](CommandLine& l) { l.printBasicRegex = true; }},
  };
  for (const Case& c : cases) {
    // Starting from a default CommandLine means that an option which also sets some field it
    // should not is caught by the comparison, as well as one that is not read.
    CommandLine expected;
    c.expected(expected);
    cli::CommandLineError error;
    const auto line = cli::ParseCommandLine(c.arguments, &error);
    // The result must hold a value before it is dereferenced below, so a refusal ends the test
    // here with the parser's message.
    ASSERT_TRUE(line) << testing::PrintToString(c.arguments) << ": " << error.message;
    EXPECT_TRUE(*line == expected) << testing::PrintToString(c.arguments);
  }
}

TEST(ListOptionsTest, RefuseWhatTheyDoNotGoWith) {
  // Five different companions share this one message, so the parser need not say which of them was
  // in the way.
  const std::string deleteListAlone =
      "« --delete-list » supprime ce que la liste nomme : ni dossier, ni unité, ni filtre, ni "
      "autre liste";
  const std::string regexAlone =
      "« --print-regex » n'affiche que l'expression des filtres : ni dossier, ni liste, ni "
      "suppression";
  const std::string logNeedsDeletion =
      "l'option « --log » ne s'emploie qu'avec « --delete » ou « --delete-list »";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The last two cases concern the form of an option rather than its company: one lacks the
  // argument it needs, the other is given one it does not take.
  const Case cases[] = {
      {{"--delete-list", "l", "/srv"}, deleteListAlone},
      {{"--delete-list", "l", "-A"}, deleteListAlone},
      {{"--delete-list", "l", "-f", "*.db"}, deleteListAlone},
      {{"--delete-list", "l", "-a"}, deleteListAlone},
      {{"--delete-list", "l", "--output-list", "m"}, deleteListAlone},
      {{"--print-regex", "-d"}, regexAlone},
      {{"--print-basic-regex", "/srv"}, regexAlone},
      {{"--print-regex", "--output-list", "l"}, regexAlone},
      {{"--log", "x.log", "/srv"}, logNeedsDeletion},
      {{"--log", "x.log", "--output-list", "l"}, logNeedsDeletion},
      {{"--delete-list"}, "l'option « --delete-list » requiert un argument"},
      {{"--print-regex=x"}, "l'option « --print-regex » ne prend pas d'argument"},
  };
  for (const Case& c : cases) {
    cli::CommandLineError error;
    EXPECT_FALSE(cli::ParseCommandLine(c.arguments, &error)) << testing::PrintToString(c.arguments);
    // The full text is compared, not a part of it, so a change of wording in the parser must be
    // repeated here.
    EXPECT_EQ(error.message, c.message) << testing::PrintToString(c.arguments);
  }
}

TEST(ListOptionsTest, HelpNamesEachOfThem) {
  const std::string help = cli::UsageText("/nowhere/Vignetrix.ini");
  for (const char* option : {"--output-list FICHIER", "--delete-list FICHIER", "--log FICHIER",
                             "--print-regex", "--print-basic-regex"}) {
    // Where an option takes an argument, its placeholder is part of the text looked for.
    // "--print-regex" does not occur inside "--print-basic-regex", so neither can stand in for the
    // other.
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
