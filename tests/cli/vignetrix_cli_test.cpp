/*
 * Starts the command-line program as a child process on small folder trees, then checks its exit
 * status, listing, messages and effect on the disk. A test fills the fixture's folder with
 * MakeFile and starts the program with Run; the Ctrl+C test calls RunProcess itself because it
 * must act while the child is alive. Paths are expected on standard output, summaries and errors
 * on standard error. Status 0 goes with success, 1 with nothing found, 2 with a refused command, 3
 * with a deletion that left a file, and 130 with an interruption.
 */
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/ProgressHook.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/qt/LinuxLocale.h"
#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/ResultListTexts.h"

namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::ProcessResult;
using test_support::RunProcess;

// Satisfies the engine's need for a progress hook while it runs inside the test: both calls do
// nothing, so the search runs silently and without interruption.
class QuietProgress : public core::ProgressHook {
 public:
  void ShowStatus(const std::string&) override {}
  void PumpMessages() override {}
};

using VignetrixCliTest = test_support::CliFixture;

// The expected order is not written out here: it is taken from the engine, run in this process
// over the same folder, so the test holds the program to the engine's order whatever that is.
TEST_F(VignetrixCliTest, PrintsWhatTheEngineFindsInItsOrder) {
  MakeFile("b/Thumbs.db", 10);
  MakeFile("A/thumbs.db", 20);
  MakeFile("A/sub/THUMBS.DB", 30);
  MakeFile(".cache/Thumbs.db", 40);
  MakeFile("Thumbs.db", 50);
  MakeFile("A/other.txt");

  const ProcessResult result = Run({m_folder.string()});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;

  // The drives as the program gives them, from the mount table's text alone.
  platform::linux_fs::DriveTable drives("/proc/self/mountinfo",
                                        platform::linux_fs::DriveProbe::MountTableText());
  platform::linux_fs::LinuxFileSystem fileSystem(drives);
  platform::linux_fs::LinuxLocale locale;
  core::MemoryResultList results;
  QuietProgress progress;
  core::SearchState state;
  const std::vector<std::string> noEntries;
  const core::Options options;
  core::SearchEngine engine({fileSystem, locale, results, progress, state, options, noEntries});
  // The command above names no filter, so the lists agree only if the program falls back on this
  // same pattern. The trailing backslash ends the folder's DOS path.
  engine.SearchFolderTree(m_dosFolder + "\\", "thumbs.db");
  const std::vector<std::string> expected = test_support::EntryTexts(results);
  // Two lists that both missed files would still compare equal, so the count is pinned too: five
  // thumbnail files in any letter case, without other.txt.
  EXPECT_EQ(expected.size(), 5u);
  EXPECT_EQ(Lines(result.standardOutput), expected);
  // The sizes given above add up: 10 + 20 + 30 + 40 + 50 = 150.
  EXPECT_EQ(result.standardError, "Opération terminée : 5 fichiers dans 150 octets\n");
}

TEST_F(VignetrixCliTest, WritesTheSummariesAndExitStatuses) {
  MakeFile("Thumbs.db", 512);
  const ProcessResult found = Run({m_folder.string()});
  EXPECT_EQ(found.exitStatus, 0);
  EXPECT_EQ(found.standardError, "Opération terminée : 1 fichier dans 512 octets\n");

  // With -0 a NUL ends the record in place of the newline. It is appended as a character, because
  // a "\0" literal would be taken as an empty string and add nothing.
  const ProcessResult sized = Run({"--size", "--unix-paths", "-0", m_folder.string()});
  EXPECT_EQ(sized.standardOutput, "512\t" + (m_folder / "Thumbs.db").string() + '\0');

  // A search that finds nothing still ends normally and writes its summary; only status 1 sets it
  // apart from a match (0) and from a refused command (2).
  const ProcessResult nothing = Run({"-f", "*.jpg", m_folder.string()});
  EXPECT_EQ(nothing.exitStatus, 1);
  EXPECT_EQ(nothing.standardOutput, "");
  EXPECT_EQ(nothing.standardError, "Opération terminée : Aucun fichier trouvé\n");

  struct Failure {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each message is only a fragment that standard error must contain. The Z: case counts on the
  // machine having no drive at that letter.
  const Failure failures[] = {
      {{"--no-such-option"}, "option non reconnue « --no-such-option »"},
      {{"-f"}, "l'option « -f » requiert un argument"},
      {{"-f", "Rien (", m_folder.string()},
       "Le filtre « Rien ( » n'est pas valide : la parenthèse ouverte n'est pas refermée"},
      {{(m_folder / "missing").string()}, "n'est pas disponible"},
      {{"?:\\"}, "L'unité n'est pas valide"},
      {{"Z:\\"}, "L'unité Z: n'est pas disponible"},
      {{"--recycle", m_folder.string()}, "« --recycle »"},
  };
  for (const Failure& failure : failures) {
    const ProcessResult result = Run(failure.arguments);
    // The first argument labels a failed check, so each case needs at least one.
    EXPECT_EQ(result.exitStatus, 2) << failure.arguments[0];
    EXPECT_NE(result.standardError.find(failure.message), std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
  }
}

// Each of these commands could only search in vain or delete what was not asked for: it is
// refused before any folder is read, so nothing is listed and no summary is written.
TEST_F(VignetrixCliTest, RefusesBeforeSearching) {
  // This file matches the default filter, so a search that did start would list it, and the
  // commands with -d -y would delete it. The last check of the test relies on that.
  const fs::path cache = MakeFile("a/Thumbs.db");
  const fs::path unreadable = m_folder / "unreadable.ini";
  std::ofstream(unreadable) << "[Filtres]\nImages=*.jpg\n";
  ::chmod(unreadable.c_str(), 0);
  const bool root = ::geteuid() == 0;
  struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  // A vector rather than an array, since one case is added only for ordinary users. The last entry
  // pairs a valid filter with a bad one under -d -y: one bad filter must stop the whole command,
  // not just its own part.
  std::vector<Refusal> refusals = {
      {{"-d", m_folder.string()},
       "rien n'a été supprimé : confirmez avec « --yes » quand l'entrée standard n'est pas un "
       "terminal"},
      {{"-d", "-r", "-f", "*.db", m_folder.string()}, "confirmez avec « --yes »"},
      {{"--filters-file", (m_folder / "missing.ini").string(), m_folder.string()},
       "le fichier des filtres « " + (m_folder / "missing.ini").string() +
           " » n'est pas utilisable : il n'existe pas"},
      {{"--filters-file", m_dosFolder + "\\missing.ini", "-a", m_folder.string()},
       "il n'existe pas"},
      {{"--filters-file", (m_folder / "a").string(), "--list-filters"}, "c'est un dossier"},
      {{"-f", "Vignettes ()", m_folder.string()},
       "Le filtre « Vignettes () » n'est pas valide : aucun motif entre les parenthèses"},
      {{"-f", "", m_folder.string()}, "Le filtre «  » n'est pas valide : le motif est vide"},
      {{"-f", "a/Thumbs.db", m_folder.string()},
       "Le filtre « a/Thumbs.db » n'est pas valide : un motif ne porte que sur le nom d'un "
       "fichier et ne peut pas contenir « / »"},
      {{"-f", "Caches (a\\*.db)", m_folder.string()}, "ne peut pas contenir « \\ »"},
      {{"-f", "thumbs.db", "-f", "*/x", "-d", "-y", m_folder.string()}, "« / »"},
  };
  // Root reads every file whatever its mode.
  if (!root) {
    refusals.push_back(
        {{"--filters-file", unreadable.string(), m_folder.string()}, "il ne peut pas être lu"});
  }
  for (const Refusal& refusal : refusals) {
    const ProcessResult result = Run(refusal.arguments);
    EXPECT_EQ(result.exitStatus, 2) << refusal.message;
    // Position 0 means that the message starts with the program's name, with nothing written
    // before it.
    EXPECT_EQ(result.standardError.find("vignetrix-cli: "), 0u) << result.standardError;
    EXPECT_NE(result.standardError.find(refusal.message), std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardError.find("Opération terminée"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardOutput, "") << refusal.message;
  }
  EXPECT_TRUE(fs::exists(cache));
}

TEST_F(VignetrixCliTest, StopsAtCtrlCWithWhatItFound) {
  // Enough folders to keep the search busy after its first output. The files are empty, so the
  // summary reads "0 octet" however many were found.
  constexpr int Folders = 3000;
  for (int index = 0; index < Folders; ++index) {
    MakeFile("dossier " + std::to_string(index) + "/Thumbs.db", 0);
  }
  // Ctrl+C comes once the first matches are out, and the output pipe is not read until then: the
  // search is certainly still running when it comes.
  const ProcessResult result = RunProcess(VIGNETRIX_CLI_PATH, {"-d", "-y", m_folder.string()}, {},
                                          [](pid_t child, int output) {
                                            // The wait ends once the pipe has something to read,
                                            // or after 10 seconds, so a program that prints
                                            // nothing fails the checks below instead of blocking
                                            // the test here.
                                            pollfd printed{output, POLLIN, 0};
                                            ::poll(&printed, 1, 10000);
                                            ::kill(child, SIGINT);
                                          });
  // 128 + 2, the shell's convention for a program ended by SIGINT.
  EXPECT_EQ(result.exitStatus, 130);
  const auto printed = Lines(result.standardOutput).size();
  EXPECT_GT(printed, 0u);
  EXPECT_LT(printed, static_cast<std::size_t>(Folders));
  // The count depends on when the signal lands, so it is taken from the lines printed: the summary
  // must agree with the listing. Although -y has already confirmed the deletion, the interruption
  // cancels it.
  EXPECT_EQ(result.standardError, "Recherche interrompue : " + std::to_string(printed) +
                                      " fichiers dans 0 octet\nSuppression annulée\n");
  EXPECT_EQ(result.standardError.find("supprimé"), std::string::npos) << "nothing is deleted";
  EXPECT_TRUE(fs::exists(m_folder / "dossier 0" / "Thumbs.db"));
}

TEST_F(VignetrixCliTest, DeletesOnlyWhenConfirmed) {
  const fs::path cache = MakeFile("Thumbs.db");
  const ProcessResult refused = Run({"--delete", m_folder.string()});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_TRUE(fs::exists(cache));

  // On Linux, removing a file depends on its folder's permissions and not on its own mode, so it
  // is the program that must hold this file back. One file goes and one stays, hence status 3.
  const fs::path readOnly = MakeFile("locked/Thumbs.db");
  ::chmod(readOnly.c_str(), 0444);
  const ProcessResult partial = Run({"-d", "-y", m_folder.string()});
  EXPECT_EQ(partial.exitStatus, 3);
  EXPECT_NE(partial.standardError.find("Opération terminée : 1 fichier supprimé dans 1 octet\n"),
            std::string::npos)
      << partial.standardError;
  EXPECT_FALSE(fs::exists(cache));
  EXPECT_TRUE(fs::exists(readOnly));

  // Only the read-only file is left by now, so success here comes from the --read-only option
  // alone.
  const ProcessResult forced = Run({"-d", "-y", "--read-only", m_folder.string()});
  EXPECT_EQ(forced.exitStatus, 0) << forced.standardError;
  EXPECT_FALSE(fs::exists(readOnly));
}

TEST_F(VignetrixCliTest, RecyclesIntoTheTrash) {
  const fs::path cache = MakeFile("Photos/Thumbs.db", 512);
  const fs::path home = m_folder / "home";
  // Both variables point into the test's folder, so the user's real trash is not touched. Only
  // Photos is searched, which keeps that home out of the walk.
  const ProcessResult result = Run({"-d", "-r", "-y", (m_folder / "Photos").string()},
                                   {{"XDG_DATA_HOME", home.string()}, {"HOME", home.string()}});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_FALSE(fs::exists(cache));
  EXPECT_TRUE(fs::exists(home / "Trash" / "files" / "Thumbs.db"));
  // The info file must record where the file came from, as a restore would need it.
  std::ifstream info(home / "Trash" / "info" / "Thumbs.db.trashinfo");
  std::string text((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Path=" + cache.string() + "\n"), std::string::npos) << text;
}

// What the user threw away is not found again: the home trash, wherever XDG_DATA_HOME puts it,
// and any home's default one are left out of the walk.
TEST_F(VignetrixCliTest, LeavesTheTrashOut) {
  MakeFile("home/.local/share/Trash/files/Thumbs.db");
  MakeFile("other/.local/share/Trash/files/Thumbs.db");
  MakeFile("photos/Thumbs.db");
  const fs::path dataHome = m_folder / "data";
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"XDG_DATA_HOME", dataHome.string()}, {"HOME", (m_folder / "home").string()}};

  // Recycling first makes the program itself fill the trash under XDG_DATA_HOME. The two checks
  // after it stop the test if that failed, since the later search would then prove nothing.
  const ProcessResult recycled =
      Run({"-d", "-r", "-y", (m_folder / "photos").string()}, environment);
  ASSERT_EQ(recycled.exitStatus, 0) << recycled.standardError;
  ASSERT_TRUE(fs::exists(dataHome / "Trash" / "files" / "Thumbs.db"));
  // Put back so that the search has one file to find: the folder now holds four of that name,
  // three of them in a trash.
  MakeFile("photos/Thumbs.db");

  const ProcessResult found = Run({"-u", m_folder.string()}, environment);
  EXPECT_EQ(found.exitStatus, 0) << found.standardError;
  EXPECT_EQ(Lines(found.standardOutput),
            std::vector<std::string>{(m_folder / "photos" / "Thumbs.db").string()});
}

TEST_F(VignetrixCliTest, FindsAndDeletesNamesDosCannotHold) {
  const fs::path odd = MakeFile("a:b?.db");
  const fs::path plain = MakeFile("a_b_.db");
  const ProcessResult listed = Run({"-f", "*.db", m_folder.string()});
  const std::string folder = m_dosFolder + "\\";
  // Characters that DOS forbids are shown as U+F000 plus their code: ":" (0x3A) becomes U+F03A and
  // "?" (0x3F) becomes U+F03F.
  EXPECT_EQ(Lines(listed.standardOutput),
            (std::vector<std::string>{folder + "a_b_.db", folder + "a\uF03Ab\uF03F.db"}));
  const ProcessResult unix = Run({"-u", "-f", "*.db", m_folder.string()});
  // The order stays that of the DOS listing. Sorting the Unix names by byte would put "a:b?.db"
  // first, as ":" (0x3A) comes before "_" (0x5F).
  EXPECT_EQ(Lines(unix.standardOutput), (std::vector<std::string>{plain.string(), odd.string()}));

  // The filter is given in the form that the listing shows, and must reach the real file without
  // touching its neighbour.
  const ProcessResult deleted = Run({"-d", "-y", "-f", "a\uF03Ab\uF03F.db", m_folder.string()});
  EXPECT_EQ(deleted.exitStatus, 0) << deleted.standardError;
  EXPECT_FALSE(fs::exists(odd));
  EXPECT_TRUE(fs::exists(plain));
}

// Every option's description, and every line that carries one on, starts in the same column.
TEST_F(VignetrixCliTest, HelpAlignsItsColumns) {
  const ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  std::set<std::size_t> columns;
  for (const std::string& line : Lines(help.standardOutput)) {
    // Only indented lines belong to the columns; rfind with position 0 tests just the start of the
    // line.
    if (line.rfind("  ", 0) != 0) {
      continue;
    }
    // The description follows the first double space after the option: in "  -u  text" the gap is
    // at 4 and the column is 6. A carried-on line has no such gap, so its first visible character
    // gives the column.
    const std::size_t gap = line.find("  ", line.find_first_not_of(' '));
    const std::size_t start = gap == std::string::npos ? 0 : gap;
    columns.insert(line.find_first_not_of(' ', start));
  }
  EXPECT_EQ(columns.size(), 1u) << help.standardOutput;
}

TEST_F(VignetrixCliTest, ListsDrivesAndFilters) {
  const ProcessResult drives = Run({"--drives"});
  EXPECT_EQ(drives.exitStatus, 0);
  const auto lines = Lines(drives.standardOutput);
  ASSERT_FALSE(lines.empty());
  // The first drive must be C:, standing for the root folder, whatever machine runs the test. The
  // field count is asserted because the checks below index up to 4.
  const auto fields = Lines(lines[0], '\t');
  ASSERT_EQ(fields.size(), 5u) << lines[0];
  EXPECT_EQ(fields[0], "C:");
  EXPECT_EQ(fields[3].size(), 8u);
  EXPECT_EQ(fields[4], "/");

  const fs::path filters = m_folder / "filters.ini";
  // The entry with an empty pattern must be dropped without a message, while the program's own
  // filter, absent from this file, still comes first.
  std::ofstream(filters) << "[Filtres]\nImages=*.jpg\nSans motif=\n";
  const ProcessResult listed = Run({"--filters-file", filters.string(), "--list-filters"});
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(Lines(listed.standardOutput),
            (std::vector<std::string>{"Vignettes Windows (thumbs.db)", "Images (*.jpg)"}));
  EXPECT_EQ(listed.standardError, "");
}

}  // namespace
