/*
 * These tests start the command-line program on small trees and check its exit status, its
 * standard output and its French messages. Each one builds files under m_folder, names them to the
 * program by Unix path or by the matching DOS path under m_dosFolder, and compares what comes
 * back. Statuses recur through the cases: 0 when files were found, 1 when nothing was, 2 when the
 * arguments or the folder are refused. Status 126 comes from the test's own preparation of the
 * child process and means that the program was never started.
 */
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/SystemCallRefusal.h"

namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::ProcessResult;

using FolderArgumentsTest = test_support::CliFixture;

// "data" and "DATA" side by side: each is searched, and emptied, by its own name only.
TEST_F(FolderArgumentsTest, TwinFoldersThatDifferOnlyInCaseAreNeverTakenForEachOther) {
  const fs::path lower = MakeFile("x/data/Thumbs.db");
  const fs::path upper = MakeFile("x/DATA/Thumbs.db");
  const fs::path pod = MakeFile("x/Pod/perlfunc.pod");

  // Only the files go and the emptied "data" stays, which the later cases need: with that folder
  // gone, "Data" would match "DATA" alone and no longer be ambiguous.
  const ProcessResult deleted = Run({"-d", "-y", (m_folder / "x" / "data").string()});
  EXPECT_EQ(deleted.exitStatus, 0) << deleted.standardError;
  EXPECT_EQ(Lines(deleted.standardOutput),
            std::vector<std::string>{m_dosFolder + "\\x\\data\\Thumbs.db"});
  EXPECT_FALSE(fs::exists(lower));
  EXPECT_TRUE(fs::exists(upper));

  struct Case {
    std::string folder;  // a DOS path, as typed
    std::vector<std::string> listed;
  };
  // An exact name wins over its twin, and a name without an exact match is taken in another case
  // if just one folder answers to it. So "\X\data\" goes through "x" to the emptied "data" and
  // lists nothing, where a mix-up would show the file of "DATA"; "POD" finds "Pod", and the
  // listing gives the name as it is on disk.
  const Case cases[] = {
      {m_dosFolder + "\\x\\DATA", {m_dosFolder + "\\x\\DATA\\Thumbs.db"}},
      {m_dosFolder + "\\X\\data\\", {}},
      {m_dosFolder + "\\x\\POD", {m_dosFolder + "\\x\\Pod\\perlfunc.pod"}},
  };
  for (const Case& test : cases) {
    const ProcessResult result = Run({"-f", "*", test.folder});
    EXPECT_EQ(Lines(result.standardOutput), test.listed) << test.folder;
    // An empty folder is no error: it gives 1, and not the 2 of a folder that cannot be found.
    EXPECT_EQ(result.exitStatus, test.listed.empty() ? 1 : 0) << test.folder;
  }

  // Typed in a third case, the name matches both twins, so it names neither.
  const ProcessResult ambiguous = Run({"-f", "*", m_dosFolder + "\\x\\Data"});
  EXPECT_EQ(ambiguous.exitStatus, 2);
  EXPECT_NE(ambiguous.standardError.find(m_dosFolder + "\\x\\Data n'est pas disponible"),
            std::string::npos)
      << ambiguous.standardError;
  EXPECT_TRUE(fs::exists(pod));
}

TEST_F(FolderArgumentsTest, ArgumentsGiveTheirMessageAndExitStatus) {
  // The sizes 3, 2 and 5 differ so that the totals tell which files were counted: 2 + 3 = 5 bytes
  // for the two Thumbs.db, and 2 + 3 + 5 = 10 with desktop.ini.
  const fs::path inner = MakeFile("x/sub/Thumbs.db", 3);
  MakeFile("x/Thumbs.db", 2);
  MakeFile("x/desktop.ini", 5);
  const std::string x = (m_folder / "x").string();
  const std::string file = (m_folder / "x" / "desktop.ini").string();
  const std::string typed = m_dosFolder + "\\x\\Absent";
  const std::string link = (m_folder / "link").string();
  // Files reached through the link are expected under "\x\", not "\link\", since the link case
  // shares its expected list with the cases that name the folder itself.
  fs::create_directory_symlink(m_folder / "x", link);
  // The order matters, as whole vectors are compared: the files of a folder come before those of
  // its subfolders, even when "x/sub" is typed before "x". Folders that repeat or contain one
  // another add no second line and no second count.
  const std::vector<std::string> bothFiles = {m_dosFolder + "\\x\\Thumbs.db",
                                              m_dosFolder + "\\x\\sub\\Thumbs.db"};
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::vector<std::string> listed;
    std::string message;  // found in standard error
  };
  // The refusals come first, with status 2 and an empty listing, then the searches that succeed.
  // An option that depends on another is refused even though the folder beside it is valid.
  const Case cases[] = {
      {{""}, 2, {}, "vignetrix-cli: un DOSSIER vide ne nomme aucun dossier"},
      {{file}, 2, {}, file + " (" + m_dosFolder + "\\x\\desktop.ini) n'est pas un dossier"},
      {{typed}, 2, {}, "Le dossier " + typed + " n'est pas disponible"},
      {{"-y", x}, 2, {}, "l'option « --yes » ne s'emploie qu'avec « --delete »"},
      {{"--removable", x}, 2, {}, "l'option « --removable » ne s'emploie qu'avec « --all-drives »"},
      {{"--network", x}, 2, {}, "l'option « --network » ne s'emploie qu'avec « --all-drives »"},
      {{"-f", "", x}, 2, {}, "Le filtre «  » n'est pas valide : le motif est vide"},
      {{link}, 0, bothFiles, "Opération terminée : 2 fichiers dans 5 octets\n"},
      {{x, x + "/sub"}, 0, bothFiles, "Opération terminée : 2 fichiers dans 5 octets\n"},
      {{x + "/sub", x, x}, 0, bothFiles, "Opération terminée : 2 fichiers dans 5 octets\n"},
      {{"-f", "*.db", "-f", "*.ini", x},
       0,
       {m_dosFolder + "\\x\\Thumbs.db", m_dosFolder + "\\x\\desktop.ini",
        m_dosFolder + "\\x\\sub\\Thumbs.db"},
       "Opération terminée : 3 fichiers dans 10 octets\n"},
      // Two filters match Thumbs.db: it is listed and counted once.
      {{"-f", "*.db", "-f", "Vignettes (thumbs.*)", x},
       0,
       bothFiles,
       "Opération terminée : 2 fichiers dans 5 octets\n"},
  };
  for (const Case& test : cases) {
    const ProcessResult result = Run(test.arguments);
    // The last argument labels a failure; back() needs a case to have at least one argument, so an
    // empty list must not be added here.
    const std::string shown = test.arguments.back();
    EXPECT_EQ(result.exitStatus, test.exitStatus) << shown << '\n' << result.standardError;
    EXPECT_EQ(Lines(result.standardOutput), test.listed) << shown;
    EXPECT_NE(result.standardError.find(test.message), std::string::npos) << shown << '\n'
                                                                          << result.standardError;
    // The standard library starts the text of its filesystem exceptions with these words, so
    // finding them would mean that a raw exception reached the user in place of a message.
    EXPECT_EQ(result.standardError.find("filesystem error"), std::string::npos);
  }

  // Two filters, one file: a deletion that removed every file it listed succeeds.
  const ProcessResult deleted = Run({"-d", "-y", "-f", "*.db", "-f", "thumbs.*", x});
  EXPECT_EQ(deleted.exitStatus, 0) << deleted.standardError;
  EXPECT_FALSE(fs::exists(inner));
}

// Run as root, the program is started as "nobody", for whom a folder without permissions is
// unreadable, and a folder without its search bit can be listed but its files not read: those
// files are never listed, since a deletion could not tell them from a file put in their place.
TEST_F(FolderArgumentsTest, FoldersThatCannotBeReadAreNamedAndCounted) {
  MakeFile("x/open/Thumbs.db");
  MakeFile("x/shut/Thumbs.db");
  MakeFile("x/unsearchable/Thumbs.db");
  // The two folders fail in different ways: "shut" cannot even be listed, while "unsearchable"
  // keeps its read bits, so the name Thumbs.db is seen but nothing about the file can be read.
  fs::permissions(m_folder / "x" / "shut", fs::perms::none);
  fs::permissions(m_folder / "x" / "unsearchable",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const ProcessResult result = RunAsNobody({(m_folder / "x").string()});
  // Permissions come back before the first assertion that can end the test, since a folder without
  // them could not be emptied afterwards by an ordinary user.
  fs::permissions(m_folder / "x" / "shut", fs::perms::owner_all);
  fs::permissions(m_folder / "x" / "unsearchable", fs::perms::owner_all);
  ASSERT_NE(result.exitStatus, 126) << "cannot start the program as nobody";
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(Lines(result.standardOutput),
            std::vector<std::string>{m_dosFolder + "\\x\\open\\Thumbs.db"});
  // The whole text is compared, so the order counts too: the two complaints, the summary, then the
  // count. That count is 2 because the unsearchable folder is included, although its own message
  // names a file. Neither complaint changes the status, which stays 0 with one file found.
  EXPECT_EQ(result.standardError, "vignetrix-cli: dossier illisible : " + m_dosFolder +
                                      "\\x\\shut\\ (accès refusé)\n"
                                      "vignetrix-cli: fichier illisible, non listé : " +
                                      m_dosFolder +
                                      "\\x\\unsearchable\\Thumbs.db (accès refusé)\n"
                                      "Opération terminée : 1 fichier dans 1 octet\n"
                                      "vignetrix-cli: 2 dossiers illisibles\n");
}

// Without a FOLDER the current folder is searched; one that has no DOS path is never taken for
// another folder (the system drive's root least of all): nothing is searched, nothing deleted.
TEST_F(FolderArgumentsTest, ACurrentFolderWithoutADosPathIsRefused) {
  const fs::path removed = m_folder / "removed";
  fs::create_directory(removed);
  const std::string removedPath = removed.string();
  struct Case {
    const char* name;
    std::string folder;
    bool removeIt;
    std::string message;
  };
  const Case cases[] = {
      {.name = "removed",
       .folder = removedPath,
       .removeIt = true,
       .message = "le dossier courant n'existe plus"},
      {.name = "no drive",
       .folder = "/dev/shm",
       .removeIt = false,
       .message = "le dossier courant /dev/shm n'est sur aucun lecteur"},
  };
  for (const Case& test : cases) {
    // Both forms leave out the folder. The second would delete whatever it met, as "*" matches any
    // name, so a wrong fallback folder would do the most harm there.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"-d", "-y", "-f", "*"}}) {
      // Plain values are taken out of the case beforehand, so that the callback, which prepares
      // the child process, has nothing left to do but system calls.
      const char* folder = test.folder.c_str();
      const bool removeIt = test.removeIt;
      const ProcessResult result =
          test_support::RunProcess(VIGNETRIX_CLI_PATH, arguments, {}, {}, [folder, removeIt] {
            // The process first enters the folder and then removes it, which leaves it with a
            // current folder that no longer has a path. The other order would make chdir fail.
            if (::chdir(folder) != 0 || (removeIt && ::rmdir(folder) != 0)) {
              ::_exit(126);
            }
          });
      // The folder is needed again for the second argument list. This comes before the assertions,
      // and does no harm if the child failed to remove it, as creating an existing directory is
      // not an error.
      if (removeIt) {
        fs::create_directory(removed);
      }
      ASSERT_NE(result.exitStatus, 126) << test.name;
      EXPECT_EQ(result.exitStatus, 2) << test.name << '\n' << result.standardError;
      EXPECT_EQ(result.standardOutput, "") << test.name;
      EXPECT_NE(result.standardError.find("vignetrix-cli: " + test.message), std::string::npos)
          << test.name << '\n'
          << result.standardError;
      // Without a summary line, the refusal came before a search could begin.
      EXPECT_EQ(result.standardError.find("Opération terminée"), std::string::npos) << test.name;
    }
  }
}

// A container sandbox may answer EPERM to openat2 and getxattrat, calls newer than its filter:
// the walk then reads folders and DOS attributes the older way, and finds what it finds anywhere.
TEST_F(FolderArgumentsTest, ASandboxThatRefusesNewerCallsChangesNothingFound) {
  MakeFile("x/sub/deeper/Thumbs.db");
  MakeFile("x/Système/Thumbs.db");
  const std::string system = (m_folder / "x" / "Système").string();
  const char systemBit[] = "0x4";
  // The attribute is stored as text, and sizeof counts the closing zero byte, so 4 - 1 = 3 bytes
  // are written: "0x4".
  if (::setxattr(system.c_str(), "user.DOSATTRIB", systemBit, sizeof systemBit - 1, 0) != 0) {
    GTEST_SKIP() << "no user extended attributes on " << m_folder << ": " << std::strerror(errno);
  }
  const std::vector<std::string> arguments = {(m_folder / "x").string()};
  const ProcessResult free = Run(arguments);
  // This first run is the yardstick: the file in the folder marked as system is left out, which
  // shows that the attribute is really read. Without that, the comparison below could pass with
  // attributes ignored in both runs.
  ASSERT_EQ(Lines(free.standardOutput),
            std::vector<std::string>{m_dosFolder + "\\x\\sub\\deeper\\Thumbs.db"});

  // The call is given by its number, so the build does not depend on system headers that know its
  // name.
  constexpr long GetXattrAt = 464;
  // The refusal is prepared here and installed in the child only, so the test process keeps its
  // own system calls.
  const test_support::SystemCallRefusal refusal({SYS_openat2, GetXattrAt}, EPERM);
  const ProcessResult sandboxed =
      test_support::RunProcess(VIGNETRIX_CLI_PATH, arguments, {}, {}, [&refusal] {
        if (!refusal.Install()) {
          ::_exit(126);
        }
      });
  if (sandboxed.exitStatus == 126) {
    GTEST_SKIP() << "this kernel does not take seccomp filters here";
  }
  EXPECT_EQ(sandboxed.exitStatus, 0) << sandboxed.standardError;
  // Both streams must equal those of the free run, so a fallback that added even a warning would
  // fail.
  EXPECT_EQ(sandboxed.standardOutput, free.standardOutput);
  EXPECT_EQ(sandboxed.standardError, free.standardError);
}

}  // namespace
