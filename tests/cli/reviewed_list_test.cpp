/*
 * A search writes its finds to a list, one JSON record to a line, and a later run deletes from
 * that list. The tests stand between the two runs: List writes m_list, the test then edits the
 * list or the tree, and --delete-list runs on the result. A record leads to a deletion only if it
 * is well formed, carries an identity and still fits the file at its path. Status 3 means that
 * some files were left, 2 that the command was refused as a whole, and 1 that there was nothing to
 * delete.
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
#include "tests/support/PseudoTerminal.h"

namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::ProcessResult;

// An administrator lists what a search found, reviews the list, cuts it down, and has exactly
// what is left in it deleted, perhaps much later: each file only while it is still the one
// listed.
class ReviewedListTest : public test_support::CliFixture {
 protected:
  // The list lies beside the share and not in it, so a search of the share never meets its own
  // list.
  void SetUp() override {
    CliFixture::SetUp();
    m_share = m_folder / "share";
    m_list = m_folder / "found.jsonl";
  }

  fs::path Make(const std::string& relative) { return MakeFile("share/" + relative); }

  std::string ReadList() const {
    std::ifstream file(m_list, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // program is run.
  void WriteList(const std::string& text) const {
    std::ofstream(m_list, std::ios::binary | std::ios::trunc) << text;
  }
  // The list without the line of the file at `relative`.
  void RemoveLineOf(const std::string& relative) const {
    std::string kept;
    // The key and both quotes are part of the text looked for, so "/share/Thumbs.db" cannot match
    // a longer path that merely contains it. The path is not escaped for JSON, so it must hold no
    // quote or backslash.
    const std::string path = "\"path\":\"" + (m_share / relative).string() + "\"";
    for (const std::string& line : Lines(ReadList())) {
      if (line.find(path) == std::string::npos) {
        kept += line + '\n';
      }
    }
    WriteList(kept);
  }

  // The list is written anew each time it is asked for, so it describes the share at that moment.
  ProcessResult List() { return Run({"-u", "--output-list", m_list.string(), m_share.string()}); }

  fs::path m_share;
  fs::path m_list;
};

TEST_F(ReviewedListTest, DeletesExactlyWhatIsLeftInTheListAndOnlyFilesStillAsListed) {
  for (const char* file : {"Thumbs.db", "cut/Thumbs.db", "swapped/Thumbs.db", "kept/Thumbs.db",
                           "gone/Thumbs.db", "weird/Thumbs.db"}) {
    Make(file);
  }
  Make("notes.txt");
  const ProcessResult listed = List();
  ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
  const std::vector<std::string> lines = Lines(ReadList());
  // Six files match and notes.txt does not, so six records are expected.
  ASSERT_EQ(lines.size(), 6u) << ReadList();
  for (const std::string& line : lines) {
    std::string problem;
    const auto record = cli::ParseRecord(line, problem);
    ASSERT_TRUE(record) << line << ": " << problem;
    EXPECT_TRUE(fs::exists(record->path)) << line;
    EXPECT_EQ(record->size, 1u) << line;
  }

  // The review: one line removed; meanwhile a file is swapped for another of the same name,
  // another goes, and a line is added by hand that names a file the search never listed, with
  // the identity of one it did.
  RemoveLineOf("cut/Thumbs.db");
  fs::remove(m_share / "swapped" / "Thumbs.db");
  // Same path and same size of one byte as before: only the identity in the record can tell this
  // file from the one listed.
  Make("swapped/Thumbs.db");
  fs::remove(m_share / "gone" / "Thumbs.db");
  const fs::path forged = Make("forged/Thumbs.db");
  const std::string kept = ReadList();
  const std::size_t keptAt = kept.find("/kept/Thumbs.db");
  ASSERT_NE(keptAt, std::string::npos) << kept;
  // The line starts after the previous line break. If the record is the first one, rfind returns
  // npos, and npos + 1 wraps round to 0, the start of the text.
  const std::size_t lineStart = kept.rfind('\n', keptAt) + 1;
  std::string forgedLine = kept.substr(lineStart, kept.find('\n', keptAt) - lineStart);
  // Only the folder changes, so the record keeps the identity of "kept/Thumbs.db" while it names
  // another file.
  forgedLine.replace(forgedLine.find("/kept/"), 6, "/forged/");
  // The kept text already ends with a line break, so the extra one makes an empty line, which must
  // be skipped without complaint.
  WriteList(kept + "\n" + forgedLine + "\n");

  const ProcessResult deleted = Run({"--delete-list", m_list.string(), "-y", "-u"});

  // Six records are read: five left after the cut and the forged one. Three files go, the top one,
  // "kept" and "weird"; three are left, "swapped", "forged" and "gone", hence status 3.
  EXPECT_EQ(deleted.exitStatus, 3) << deleted.standardError;
  EXPECT_FALSE(fs::exists(m_share / "Thumbs.db"));
  EXPECT_FALSE(fs::exists(m_share / "kept" / "Thumbs.db"));
  EXPECT_FALSE(fs::exists(m_share / "weird" / "Thumbs.db"));
  EXPECT_TRUE(fs::exists(m_share / "cut" / "Thumbs.db"));
  EXPECT_TRUE(fs::exists(m_share / "swapped" / "Thumbs.db"));
  EXPECT_TRUE(fs::exists(forged));
  EXPECT_TRUE(fs::exists(m_share / "notes.txt"));
  for (const char* changed : {"swapped", "forged"}) {
    EXPECT_NE(deleted.standardError.find("vignetrix-cli: " + (m_share / changed).string() +
                                         "/Thumbs.db a changé depuis la recherche : non supprimé"),
              std::string::npos)
        << deleted.standardError;
  }
  // A file that is gone gets a message of its own, distinct from that of a file that changed, but
  // still counts as not deleted.
  EXPECT_NE(deleted.standardError.find("vignetrix-cli: non supprimé : " + m_share.string() +
                                       "/gone/Thumbs.db (introuvable"),
            std::string::npos)
      << deleted.standardError;
  EXPECT_NE(deleted.standardError.find("Opération terminée : 3 fichiers supprimés dans 3 octets"),
            std::string::npos)
      << deleted.standardError;
}

// A list is outside input: one line that is no record, and nothing at all is deleted.
TEST_F(ReviewedListTest, AMalformedLineIsNamedAndNothingIsDeleted) {
  const fs::path first = Make("a/Thumbs.db");
  const fs::path second = Make("b/Thumbs.db");
  ASSERT_EQ(List().exitStatus, 0);
  WriteList(ReadList() + "\n" + R"({"path":"/etc/passwd","size":1})" + "\n");

  const ProcessResult result = Run({"--delete-list", m_list.string(), "-y"});

  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardError,
            "vignetrix-cli: la liste « " + m_list.string() +
                " », ligne 4 : il manque « path », « size » ou « identity » ; rien n'a été "
                "supprimé\n");
  // The two good records come before the bad one, so their files survive only if the whole list is
  // read before the first deletion.
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
}

// A record must prove which file it names: one without an identity names none.
TEST_F(ReviewedListTest, ARecordWithoutIdentityOrDriveIsLeftWithItsReason) {
  const fs::path file = Make("Thumbs.db");
  // An identity that is present but null is well formed, unlike a missing one: the record is
  // passed over with its reason, and the command is not refused. The second record has an
  // identity, but its path is on no drive.
  WriteList(R"({"path":")" + file.string() + R"(","size":1,"identity":null})" + "\n" +
            R"({"path":"/proc/self/x","size":1,"identity":{"basis":"birth","device":1,)" +
            R"("inode":2,"seconds":3,"nanoseconds":4}})" + "\n");

  const ProcessResult result = Run({"--delete-list", m_list.string(), "-y"});

  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(result.standardError,
            "vignetrix-cli: non supprimé : " + file.string() +
                " (la liste ne dit pas quel fichier c'était)\n"
                "vignetrix-cli: non supprimé : /proc/self/x (sur aucun lecteur)\n"
                "Opération terminée : Aucun fichier trouvé\n");
}

// The listed file is still there, the very same, but a folder on its path was swapped for a link
// to where it now is: a deletion never goes through a link.
TEST_F(ReviewedListTest, ALinkPutOnTheWayIsNotFollowed) {
  const fs::path file = Make("photos/Thumbs.db");
  ASSERT_EQ(List().exitStatus, 0);
  // A rename within the same folder keeps the inode and the times of the file, so its identity
  // still fits. The link on the way is then the only reason left to refuse.
  fs::rename(m_share / "photos", m_share / "moved");
  fs::create_directory_symlink("moved", m_share / "photos");

  const ProcessResult result = Run({"--delete-list", m_list.string(), "-y"});

  EXPECT_EQ(result.exitStatus, 3) << result.standardError;
  EXPECT_TRUE(fs::exists(m_share / "moved" / "Thumbs.db"));
}

// The deletion is a deletion like any other: the question, -r, --read-only.
TEST_F(ReviewedListTest, AsksAndTakesTheDeletionOptionsAsDeleteDoes) {
  const fs::path locked = Make("locked/Thumbs.db");
  const fs::path plain = Make("plain/Thumbs.db");
  ::chmod(locked.c_str(), 0444);
  ASSERT_EQ(List().exitStatus, 0);

  // This run has neither --yes nor a terminal on which to ask, so it is refused with a hint. The
  // next one has a terminal and gets the question.
  const ProcessResult unconfirmed = Run({"--delete-list", m_list.string()});
  EXPECT_EQ(unconfirmed.exitStatus, 2);
  EXPECT_NE(unconfirmed.standardError.find("confirmez avec « --yes »"), std::string::npos)
      << unconfirmed.standardError;
  const test_support::TerminalSession refused = test_support::RunOnTerminal(
      VIGNETRIX_CLI_PATH, {"--delete-list", m_list.string()}, "[o/N]", "n\n");
  EXPECT_NE(refused.screen.find("Suppression annulée"), std::string::npos) << refused.screen;
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_TRUE(fs::exists(plain));

  const fs::path dataHome = m_folder / "data";
  // The trash lies in the test's own folder, so the user's real one is not touched.
  const ProcessResult trashed =
      Run({"--delete-list", m_list.string(), "-y", "-r"}, {{"XDG_DATA_HOME", dataHome.string()}});
  // The read-only file goes to the trash without --read-only, as status 0 and the checks below
  // show.
  EXPECT_EQ(trashed.exitStatus, 0) << trashed.standardError;
  EXPECT_FALSE(fs::exists(plain));
  EXPECT_TRUE(fs::exists(dataHome / "Trash" / "files" / "Thumbs.db"));
  // Both files are called Thumbs.db, so the second one to arrive gets a number before its
  // extension.
  EXPECT_TRUE(fs::exists(dataHome / "Trash" / "files" / "Thumbs.2.db"));
  EXPECT_FALSE(fs::exists(locked));

  // Deleted for good, a read-only file goes only with --read-only.
  Make("locked2/Thumbs.db");
  ::chmod((m_share / "locked2" / "Thumbs.db").c_str(), 0444);
  // A fresh list is needed, as the first one names the two files that are now in the trash.
  ASSERT_EQ(List().exitStatus, 0);
  const ProcessResult kept = Run({"--delete-list", m_list.string(), "-y"});
  EXPECT_EQ(kept.exitStatus, 3);
  EXPECT_TRUE(fs::exists(m_share / "locked2" / "Thumbs.db"));
  // The same list serves again: the refused deletion left the file as it was, so its record still
  // holds.
  const ProcessResult forced = Run({"--delete-list", m_list.string(), "-y", "--read-only"});
  EXPECT_EQ(forced.exitStatus, 0) << forced.standardError;
  EXPECT_FALSE(fs::exists(m_share / "locked2" / "Thumbs.db"));
}

TEST_F(ReviewedListTest, AListThatCannotBeWrittenStopsTheCommandBeforeTheSearch) {
  const fs::path file = Make("Thumbs.db");
  const fs::path nowhere = m_folder / "missing" / "found.jsonl";

  // The command would delete without asking, so the file's survival shows that the list is opened
  // before anything is removed.
  const ProcessResult result =
      Run({"-d", "-y", "--output-list", nowhere.string(), m_share.string()});

  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardOutput, "");
  // The reason is the system's own text for a missing folder, taken from strerror here so that the
  // test does not spell it out.
  EXPECT_EQ(result.standardError, "vignetrix-cli: la liste « " + nowhere.string() +
                                      " » ne peut pas être écrite : " + std::strerror(ENOENT) +
                                      "\n");
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(ReviewedListTest, AListCutToNothingDeletesNothing) {
  Make("Thumbs.db");
  ASSERT_EQ(List().exitStatus, 0);
  // Lines that are empty or hold only spaces are skipped, so this is a valid list without records
  // and not a malformed one.
  WriteList("\n  \n");

  const ProcessResult result = Run({"--delete-list", m_list.string(), "-y"});

  // Nothing to delete gives 1, as a search without finds does, where a malformed list gives 2.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "Opération terminée : Aucun fichier trouvé\n");
  EXPECT_TRUE(fs::exists(m_share / "Thumbs.db"));
}

}  // namespace
