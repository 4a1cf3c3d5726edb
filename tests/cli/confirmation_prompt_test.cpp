#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/CliFixture.h"
#include "tests/support/PseudoTerminal.h"

namespace {

namespace fs = std::filesystem;

using ConfirmationPromptTest = test_support::CliFixture;

TEST_F(ConfirmationPromptTest, DeletesOnlyOnAYesAndEndsAtOnceOnCtrlC) {
  struct Case {
    const char* typed;
    int exitStatus;
    bool deleted;
  };
  // The terminal turns Ctrl+C into SIGINT and Ctrl+D at the start of a line into the input's end.
  const Case cases[] = {
      {.typed = "o\n", .exitStatus = 0, .deleted = true},
      {.typed = "non\n", .exitStatus = 0, .deleted = false},
      {.typed = "\x04", .exitStatus = 0, .deleted = false},
      {.typed = "\x03", .exitStatus = 130, .deleted = false},
  };
  for (const Case& c : cases) {
    const fs::path cache = MakeFile("Thumbs.db");
    const test_support::TerminalSession session = test_support::RunOnTerminal(
        VIGNETRIX_CLI_PATH, {"-d", m_folder.string()}, "[o/N]", c.typed);
    EXPECT_EQ(session.exitStatus, c.exitStatus) << session.screen;
    EXPECT_EQ(fs::exists(cache), !c.deleted) << session.screen;
    EXPECT_EQ(session.screen.find("Suppression annulée") == std::string::npos, c.deleted)
        << session.screen;
  }
}

}  // namespace
