/*
 * Runs the command-line program on a small tree under share/ with --log, then compares its exit
 * status, the log and the files left on disk. The fixture keeps the log outside the searched
 * folder; LogLines reads it back after a run, LineOf finds the record of one path through
 * cli::ParseRecord, and Holds looks into the raw text for the fields that the parsed record is not
 * asked for here. The tests cover runs that append, a log that cannot be opened, one that stops
 * taking writes, and a log given back as a deletion list.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/FileRecord.h"
#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::ProcessResult;

// What a deletion did, file by file, in a log that runs add to: a file deleted for good can still
// be accounted for, and a file in the trash found again.
class DeletionLogTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    m_share = m_folder / "share";
    m_log = m_folder / "state" / "vignetrix.log";
    // The folder has to exist beforehand: a log under a missing folder ends the command with
    // status 2, as a later test checks.
    fs::create_directories(m_log.parent_path());
  }

  std::vector<std::string> LogLines() const {
    std::ifstream file(m_log, std::ios::binary);
    return Lines({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
  }

  // The line of the file, checked to be a record of it.
  std::string LineOf(const std::vector<std::string>& lines, const fs::path& file) const {
    // Lines are parsed up to the match, so a malformed line before it fails the test even though
    // another file was asked for. The search still goes on after such a failure.
    for (const std::string& line : lines) {
      std::string problem;
      const auto record = cli::ParseRecord(line, problem);
      EXPECT_TRUE(record) << line << ": " << problem;
      if (record && record->path == file.string()) {
        EXPECT_TRUE(record->identity.Known()) << line;
        return line;
      }
    }
    // The empty string returned after this failure makes a following Holds check fail as well,
    // instead of stopping the test here.
    ADD_FAILURE() << "no line for " << file;
    return {};
  }

  static bool Holds(const std::string& line, const std::string& text) {
    return line.find(text) != std::string::npos;
  }

  fs::path m_share;
  fs::path m_log;
};

TEST_F(DeletionLogTest, EachFileHandledIsALineWithItsOutcomeAndRunsAddToIt) {
  const fs::path removed = MakeFile("share/a/Thumbs.db", 12);
  // Mode 0444 is what makes the first run leave this file, giving one deleted and one left, and so
  // exit status 3.
  const fs::path locked = MakeFile("share/locked/Thumbs.db");
  ::chmod(locked.c_str(), 0444);
  // Not a match for the default search: it must add no line, which the count of two below
  // confirms.
  MakeFile("share/notes.txt");

  const ProcessResult first = Run({"-d", "-y", "--log", m_log.string(), m_share.string()});
  EXPECT_EQ(first.exitStatus, 3) << first.standardError;

  const std::vector<std::string> firstLines = LogLines();
  std::vector<std::string> lines = firstLines;
  // Fatal on purpose: the code below indexes lines and takes begin() + 2, which would be out of
  // range on a shorter log.
  ASSERT_EQ(lines.size(), 2u);
  const std::string gone = LineOf(lines, removed);
  EXPECT_TRUE(Holds(gone, R"("size":12,)")) << gone;
  EXPECT_TRUE(Holds(gone, R"(,"outcome":"deleted"})")) << gone;
  // rfind with position 0 can match at the start alone, so this checks that the time is the first
  // field.
  EXPECT_TRUE(gone.rfind(R"({"time":")", 0) == 0) << gone;
  EXPECT_TRUE(
      Holds(LineOf(lines, locked), R"(,"outcome":"left","reason":"fichier en lecture seule"})"))
      << lines[1];
  EXPECT_EQ(fs::status(m_log).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The next run goes to the trash: the log tells where each file now is.
  const fs::path trashed = MakeFile("share/b/Thumbs.db", 5);
  // Sends the trash into the test's own folder, away from that of the user running the tests.
  const fs::path dataHome = m_folder / "data";
  const ProcessResult second = Run({"-d", "-r", "-y", "--log", m_log.string(), m_share.string()},
                                   {{"XDG_DATA_HOME", dataHome.string()}});
  // The file left by the first run is still there and goes this time: read-only does not hold a
  // file back from the trash, so nothing is left and the status is 0.
  EXPECT_EQ(second.exitStatus, 0) << second.standardError;

  lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), firstLines);
  const fs::path inTrash = dataHome / "Trash" / "files" / "Thumbs.db";
  // Both files are called Thumbs.db, so one takes that name in the trash and the other
  // Thumbs.2.db. Which gets which is not fixed here: the prefix "Thumbs" fits both.
  for (const fs::path& file : {locked, trashed}) {
    const std::string line = LineOf({lines[2], lines[3]}, file);
    EXPECT_TRUE(Holds(
        line, R"(,"outcome":"trashed","trash":")" + dataHome.string() + "/Trash/files/Thumbs"))
        << line;
  }
  EXPECT_TRUE(fs::exists(inTrash));
  EXPECT_TRUE(fs::exists(dataHome / "Trash" / "files" / "Thumbs.2.db"));
}

TEST_F(DeletionLogTest, ALogThatCannotBeOpenedStopsTheCommandBeforeTheSearch) {
  const fs::path file = MakeFile("share/Thumbs.db");
  const fs::path nowhere = m_folder / "missing" / "vignetrix.log";

  const ProcessResult result = Run({"-d", "-y", "--log", nowhere.string(), m_share.string()});

  EXPECT_EQ(result.exitStatus, 2);
  // A search would have listed share/Thumbs.db on standard output; nothing there shows that the
  // command ended before it.
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_NE(result.standardError.find("vignetrix-cli: le journal « " + nowhere.string() +
                                      " » ne peut pas être ouvert"),
            std::string::npos)
      << result.standardError;
  EXPECT_TRUE(fs::exists(file));
}

// Nothing goes that the log cannot account for: once a line cannot be written, the deletion
// stops after the file at hand.
TEST_F(DeletionLogTest, ALogThatFillsUpStopsTheDeletion) {
  // On Linux, /dev/full opens normally and fails each write with ENOSPC, so the error comes at the
  // first line and not at the opening.
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full to stand for a full disk";
  }
  for (const char* file : {"share/a/Thumbs.db", "share/b/Thumbs.db", "share/c/Thumbs.db"}) {
    MakeFile(file);
  }

  const ProcessResult result = Run({"-d", "-y", "--log", "/dev/full", m_share.string()});

  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_NE(
      result.standardError.find("vignetrix-cli: le journal « /dev/full » ne peut plus être "
                                "écrit : " +
                                std::string(std::strerror(ENOSPC)) + " ; suppression arrêtée"),
      std::string::npos)
      << result.standardError;
  // A file's line is written after its deletion, so the first one is already gone when the write
  // fails. The checks rely on the folders being handled in the order a, b, c.
  EXPECT_FALSE(fs::exists(m_share / "a" / "Thumbs.db"));
  EXPECT_TRUE(fs::exists(m_share / "b" / "Thumbs.db"));
  EXPECT_TRUE(fs::exists(m_share / "c" / "Thumbs.db"));
}

// A log is a list too: its lines say what to delete once more, and those of files that went are
// simply not found.
TEST_F(DeletionLogTest, ALogReadsAsAReviewedList) {
  const fs::path file = MakeFile("share/Thumbs.db");
  const fs::path locked = MakeFile("share/locked/Thumbs.db");
  ::chmod(locked.c_str(), 0444);
  ASSERT_EQ(Run({"-d", "-y", "--log", m_log.string(), m_share.string()}).exitStatus, 3);

  // The same log is both the list read and the file added to. Its two lines give two more, not an
  // endless run: the total below is four.
  const ProcessResult again =
      Run({"--delete-list", m_log.string(), "-y", "--read-only", "--log", m_log.string()});

  // --read-only lets the locked file go, but the file deleted by the first run is not found, and
  // that alone gives status 3.
  EXPECT_EQ(again.exitStatus, 3) << again.standardError;
  EXPECT_FALSE(fs::exists(locked));
  EXPECT_FALSE(fs::exists(file));
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  // The two new lines are joined so that the check does not depend on their order.
  EXPECT_TRUE(Holds(lines[2] + lines[3], R"("outcome":"deleted")"));
  EXPECT_TRUE(Holds(lines[2] + lines[3], R"("outcome":"left","reason":"introuvable)"));
}

}  // namespace
