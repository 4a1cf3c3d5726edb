#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

// Copies of the program laid out as an installation (bin/ beside share/vignetrix/ and its marker)
// and as a portable copy, each with the user's settings folder under the test's own folder.
class FiltersFileTest : public test_support::CliFixture {
 protected:
  fs::path Install() {
    const fs::path prefix = m_folder / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "vignetrix");
    fs::copy_file(VIGNETRIX_CLI_PATH, prefix / "bin" / "vignetrix-cli");
    fs::copy_file(VIGNETRIX_SAMPLE_FILTERS, prefix / "share" / "vignetrix" / "Vignetrix.ini");
    std::ofstream(prefix / "share" / "vignetrix" / "installed") << "installed\n";
    return prefix / "bin" / "vignetrix-cli";
  }

  ProcessResult RunCopy(const fs::path& program, const std::vector<std::string>& arguments) {
    return test_support::RunProcess(
        program.string(), arguments,
        {{"XDG_CONFIG_HOME", Configuration().string()}, {"HOME", (m_folder / "home").string()}});
  }

  // The help's words, one blank between each: a long path stands on a line of its own.
  static std::string Words(const std::string& text) {
    std::string words;
    for (const char character : text) {
      const bool blank = character == ' ' || character == '\n';
      if (!blank) {
        words += character;
      } else if (!words.empty() && words.back() != ' ') {
        words += ' ';
      }
    }
    return words;
  }

  fs::path Configuration() const { return m_folder / "configuration"; }
};

// --help names the filters file that this copy reads when none is given.
TEST_F(FiltersFileTest, HelpNamesTheFiltersFileThisCopyReads) {
  const fs::path installed = Install();
  const fs::path sample = m_folder / "prefix" / "share" / "vignetrix" / "Vignetrix.ini";
  const fs::path own = Configuration() / "Vignetrix" / "Vignetrix.ini";
  const fs::path portable = m_folder / "portable" / "vignetrix-cli";
  fs::create_directories(portable.parent_path());
  fs::copy_file(VIGNETRIX_CLI_PATH, portable);
  std::ofstream(portable.parent_path() / "Vignetrix.ini") << "[Filtres]\nImages=*.jpg\n";

  struct Case {
    const char* what;
    fs::path program;
    bool ownFile;
    fs::path named;
  };
  const Case cases[] = {
      {"installed, the user has no filters file", installed, false, sample},
      {"installed, the user has one", installed, true, own},
      {"portable, a filters file beside it", portable, false,
       portable.parent_path() / "Vignetrix.ini"},
  };
  for (const Case& c : cases) {
    if (c.ownFile) {
      fs::create_directories(own.parent_path());
      std::ofstream(own) << "[Filtres]\nTemporaires=*.tmp\n";
    }
    const ProcessResult help = RunCopy(c.program, {"--help"});
    EXPECT_EQ(help.exitStatus, 0) << c.what;
    const std::string text = Words(help.standardOutput);
    EXPECT_NE(text.find("--filters-file FICHIER fichier des filtres ; par défaut, celui de cette "
                        "copie du programme : " +
                        c.named.string() + " "),
              std::string::npos)
        << c.what << "\n"
        << help.standardOutput;
  }
}

// Reading the filters leaves nothing behind: no settings folder is made for the user.
TEST_F(FiltersFileTest, ListingTheFiltersCreatesNothing) {
  const fs::path installed = Install();
  for (const char* option : {"--list-filters", "--help"}) {
    const ProcessResult result = RunCopy(installed, {option});
    EXPECT_EQ(result.exitStatus, 0) << option << ": " << result.standardError;
    EXPECT_FALSE(fs::exists(Configuration())) << option;
  }
  const ProcessResult listed = RunCopy(installed, {"--list-filters"});
  EXPECT_NE(listed.standardOutput.find("Vignettes Windows (thumbs.db)\n"), std::string::npos)
      << listed.standardOutput;
}

}  // namespace
