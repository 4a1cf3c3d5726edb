/*
 * The expression printed for a set of filters must select the same files as the program's own
 * search. The tests build one tree of awkward names, let the program search it, then give the
 * printed expression to GNU find or to regexec and compare the two sets of paths. The same filter
 * file and the same tree serve both sides, so a difference can only come from the expression or
 * from how it is applied. A last test covers filters that no name can satisfy.
 */
#include <regex.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::ProcessResult;
using test_support::RunProcess;

// The filters handed to another walker: it finds what the search finds, on a tree of names that
// every filter of the sample file meets, in several cases, beside names that come close.
class PrintRegexTest : public test_support::CliFixture {
 protected:
  // Line breaks within names check that the expression is anchored to the whole name and not to
  // one line of it. The escaped bytes are UTF-8 letters outside ASCII, and "e/Thumbs.db" is a
  // folder, which must not be taken for a file of that name.
  void MakeTree() {
    for (const char* file : {"Thumbs.db",
                             "a/THUMBS.DB",
                             "a/thumbs.db.bak",
                             "a/x\nThumbs.db",
                             "a/Thumbs.db\n",
                             "b/photo.jpg:Zone.Identifier",
                             "b/._photo.jpg",
                             "b/.DS_Store",
                             "b/DESKTOP.\xC4\xB0N\xC4\xB0",
                             "b/desktop.ini.txt",
                             "c/SYNOFILE_THUMB_XL.jpg",
                             "c/synofile_thumb",
                             "c/ZbThumbnail.info",
                             "c/.BridgeCacheT",
                             "c/.directory",
                             "c/notes.txt",
                             "d/\xC3\xA9t\xC3\xA9 (1).identifier",
                             "d/ehthumbs_vista.db",
                             "d/a*b?c|d.apdisk",
                             "e/Thumbs.db/inside.txt"}) {
      MakeFile(std::string("tree/") + file);
    }
    // The target is relative to the link's own folder, so from "tree/c" it leads to the regular
    // file "tree/e/Thumbs.db/inside.txt".
    fs::create_symlink("../e/Thumbs.db/inside.txt", m_folder / "tree" / "c" / "desktop.ini");
  }

  // Both sides get their filters through this method, so they cannot drift apart.
  std::vector<std::string> CliArguments(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--filters-file", VIGNETRIX_SAMPLE_FILTERS, "-a"});
    return arguments;
  }

  // The files the search finds, by their Unix paths.
  std::set<std::string> SearchFinds() {
    // Paths end in a zero byte because some names contain a line break, which would cut one path
    // into two.
    const ProcessResult found = Run(CliArguments({"-u", "-0", (m_folder / "tree").string()}));
    EXPECT_EQ(found.exitStatus, 0) << found.standardError;
    const std::vector<std::string> paths = Lines(found.standardOutput, '\0');
    return {paths.begin(), paths.end()};
  }

  std::string PrintedRegex(const std::string& option) {
    const ProcessResult printed = Run(CliArguments({option}));
    EXPECT_EQ(printed.exitStatus, 0) << printed.standardError;
    EXPECT_EQ(printed.standardOutput.back(), '\n');
    // Just the final line break is taken off; left in place, it would become part of the
    // expression.
    return printed.standardOutput.substr(0, printed.standardOutput.size() - 1);
  }
};

// The README's line for GNU find, run as it is written, on the tree.
TEST_F(PrintRegexTest, TheReadmesFindLineFindsWhatTheSearchFinds) {
  MakeTree();
  std::ifstream readme(std::string(VIGNETRIX_TESTS_FOLDER) + "/../README.md");
  std::string line;
  std::string findLine;
  while (std::getline(readme, line)) {
    // There is no break, so if several lines match, the last one is used.
    if (line.find("-regextype posix-extended") != std::string::npos) {
      findLine = line;
    }
  }
  ASSERT_FALSE(findLine.empty()) << "the README shows no find line";
  // The assertion leaves only this lambda, not the test: after a failed replacement the test goes
  // on with the line unchanged.
  const auto replace = [&findLine](const std::string& from, const std::string& to) {
    const std::size_t at = findLine.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in: " << findLine;
    findLine.replace(at, from.size(), to);
  };
  // Only the start of the command is replaced, so the option written in the README stays and is
  // tested as it stands.
  replace("$(vignetrix-cli", std::string("$('") + VIGNETRIX_CLI_PATH + "' --filters-file '" +
                                 VIGNETRIX_SAMPLE_FILTERS + "'");
  replace("/srv/share", "'" + (m_folder / "tree").string() + "'");

  const ProcessResult found = RunProcess("/bin/sh", {"-c", findLine + " -print0"});

  ASSERT_EQ(found.exitStatus, 0) << findLine << "\n" << found.standardError;
  const std::vector<std::string> paths = Lines(found.standardOutput, '\0');
  const std::set<std::string> findFinds(paths.begin(), paths.end());
  const std::set<std::string> searchFinds = SearchFinds();
  EXPECT_EQ(findFinds, searchFinds) << findLine;
  // Two empty sets would be equal as well; the count rules that out. The tree holds 20 files and
  // one link, 21 candidates, of which 13 match.
  EXPECT_EQ(searchFinds.size(), 13u);
}

// mpiFileUtils reads each full path with regexec and basic syntax.
TEST_F(PrintRegexTest, TheBasicExpressionFindsTheSameFilesByTheirFullPaths) {
  MakeTree();
  const std::string expression = PrintedRegex("--print-basic-regex");
  // The returned string may be overwritten by the next setlocale call, hence the copy made before
  // the locale changes.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string previousLocale = previous != nullptr ? previous : "C";
  // In a UTF-8 locale regexec reads a letter of several bytes as one character, which the accented
  // names need.
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  regex_t regex;
  // Without REG_EXTENDED the expression is compiled in basic syntax, and REG_NOSUB asks for a yes
  // or no only.
  ASSERT_EQ(::regcomp(&regex, expression.c_str(), REG_NOSUB), 0) << expression;
  std::set<std::string> matched;
  for (const auto& entry : fs::recursive_directory_iterator(m_folder / "tree")) {
    // is_directory follows links, so links are tested first: a link stays a candidate whatever it
    // leads to, and real folders are left out.
    if (!entry.is_symlink() && entry.is_directory()) {
      continue;
    }
    if (::regexec(&regex, entry.path().c_str(), 0, nullptr, 0) == 0) {
      matched.insert(entry.path().string());
    }
  }
  ::regfree(&regex);
  std::setlocale(LC_ALL, previousLocale.c_str());
  EXPECT_EQ(matched, SearchFinds()) << expression;
}

TEST_F(PrintRegexTest, SaysWhenNoNameCanMatch) {
  const ProcessResult result = Run({"--print-regex", "-f", "*e.db", "-f", "*.d?"});
  EXPECT_EQ(result.exitStatus, 1);
  // The expression matches the empty string alone, and no path is empty, so another walker given
  // this output finds nothing either.
  EXPECT_EQ(result.standardOutput, "^$\n");
  EXPECT_EQ(result.standardError, "vignetrix-cli: aucun nom de fichier ne répond à ces filtres\n");
}

}  // namespace
