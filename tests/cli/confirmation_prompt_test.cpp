#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// The question goes to the terminal itself: with standard error sent to a file, it is still
// seen and answered, and only the summary reaches the file.
TEST_F(ConfirmationPromptTest, AsksOnTheTerminalWhenStandardErrorGoesToAFile) {
  const fs::path cache = MakeFile("Thumbs.db");
  const fs::path log = m_folder / "log";
  const test_support::TerminalSession session =
      test_support::RunOnTerminal("/bin/sh",
                                  {"-c", "log=$1; shift; exec \"$@\" 2>\"$log\"", "sh",
                                   log.string(), VIGNETRIX_CLI_PATH, "-d", m_folder.string()},
                                  "[o/N]", "o\n");
  EXPECT_EQ(session.exitStatus, 0) << session.screen;
  EXPECT_NE(session.screen.find("Voulez-vous supprimer tous les fichiers sélectionnés ?"),
            std::string::npos)
      << session.screen;
  EXPECT_FALSE(fs::exists(cache));
  std::ifstream file(log);
  const std::string written((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  EXPECT_EQ(written,
            "Opération terminée : 1 fichier dans 1 octet\n"
            "Opération terminée : 1 fichier supprimé dans 1 octet\n");
}

}  // namespace
