#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/PseudoTerminal.h"

namespace {

namespace fs = std::filesystem;

// A folder name that sets a terminal's title, and one that reverses the text after it.
const std::string TitleName = "\x1B]0;pris\x07";
const std::string ReversingName = "gpj.\u202Eexe";

class TerminalNamesTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    MakeFile(TitleName + "/Thumbs.db");
    MakeFile(ReversingName + "/Thumbs.db");
  }
};

// On a terminal the names are shown, never obeyed: each control or format character becomes a
// visible stand-in, in Unix and DOS paths alike, on the results and on the progress line.
TEST_F(TerminalNamesTest, ATerminalShowsControlAndFormatCharactersAsStandIns) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> shown;
  };
  const std::string folder = m_folder.string();
  const std::string dosFolder = m_dosFolder;
  const Case cases[] = {
      {{"-u"},
       {folder + "/‹U+001B›]0;pris‹U+0007›/Thumbs.db", folder + "/gpj.‹U+202E›exe/Thumbs.db"}},
      {{},
       {dosFolder + "\\‹0x1B›]0;pris‹0x07›\\Thumbs.db",
        dosFolder + "\\gpj.‹U+202E›exe\\Thumbs.db"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back(folder);
    const test_support::TerminalSession session =
        test_support::RunOnTerminal(VIGNETRIX_CLI_PATH, arguments);
    SCOPED_TRACE(testing::PrintToString(arguments) + "\n" + session.screen);
    EXPECT_EQ(session.exitStatus, 0);
    for (const std::string& line : c.shown) {
      EXPECT_NE(session.screen.find(line + "\r\n"), std::string::npos) << line;
    }
    EXPECT_EQ(session.screen.find("\x1B]"), std::string::npos);
    EXPECT_EQ(session.screen.find("\x07"), std::string::npos);
    EXPECT_EQ(session.screen.find("\u202E"), std::string::npos);
  }
}

// Through a pipe, and with --null even on a terminal, each path keeps its exact bytes.
TEST_F(TerminalNamesTest, PipesAndNullRecordsKeepTheExactBytes) {
  const std::string title = (m_folder / TitleName / "Thumbs.db").string();
  const std::string reversing = (m_folder / ReversingName / "Thumbs.db").string();
  const test_support::ProcessResult piped = Run({"-u", m_folder.string()});
  EXPECT_EQ(piped.exitStatus, 0) << piped.standardError;
  EXPECT_NE(piped.standardOutput.find(title + "\n"), std::string::npos) << piped.standardOutput;
  EXPECT_NE(piped.standardOutput.find(reversing + "\n"), std::string::npos) << piped.standardOutput;

  const test_support::TerminalSession null =
      test_support::RunOnTerminal(VIGNETRIX_CLI_PATH, {"-u", "-0", m_folder.string()});
  EXPECT_EQ(null.exitStatus, 0) << null.screen;
  EXPECT_NE(null.screen.find(title + '\0'), std::string::npos) << null.screen;
  EXPECT_NE(null.screen.find(reversing + '\0'), std::string::npos) << null.screen;
}

}  // namespace
