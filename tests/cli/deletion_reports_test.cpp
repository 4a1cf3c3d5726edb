#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

using DeletionReportsTest = test_support::CliFixture;

// Sets or clears the immutable flag, as chattr +i and chattr -i do; false when the file system
// or the missing privilege refuses.
bool SetImmutable(const fs::path& file, bool immutable) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

TEST_F(DeletionReportsTest, EachFileLeftInPlaceIsNamedWithItsReason) {
  const fs::path plain = MakeFile("Thumbs.db", 100);
  const fs::path readOnly = MakeFile("locked/Thumbs.db");
  ::chmod(readOnly.c_str(), 0444);

  const ProcessResult result = Run({"-d", "-y", m_folder.string()});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_NE(result.standardError.find("vignetrix-cli: non supprimé : " + m_dosFolder +
                                      "\\locked\\Thumbs.db (fichier en lecture seule ; "
                                      "« --read-only » le supprime quand même)\n"),
            std::string::npos)
      << result.standardError;
  EXPECT_NE(result.standardError.find("Opération terminée : 1 fichier supprimé dans 100 octets\n"),
            std::string::npos)
      << result.standardError;
  EXPECT_FALSE(fs::exists(plain));
  EXPECT_TRUE(fs::exists(readOnly));
}

TEST_F(DeletionReportsTest, AFileTheSystemRefusesIsNamedWithTheSystemsReason) {
  const fs::path immutable = MakeFile("Thumbs.db");
  if (!SetImmutable(immutable, true)) {
    GTEST_SKIP() << "the immutable flag cannot be set on " << m_folder << ": "
                 << std::strerror(errno);
  }
  const ProcessResult result = Run({"-d", "-y", "-u", m_folder.string()});
  SetImmutable(immutable, false);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_NE(result.standardError.find("vignetrix-cli: non supprimé : " + immutable.string() +
                                      " (refusé par le système : " + std::strerror(EPERM) + ")\n"),
            std::string::npos)
      << result.standardError;
  EXPECT_TRUE(fs::exists(immutable));
}

// At a terminal: the progress line is erased before a result is printed on it, and a "no" to the
// question leaves every file and ends as rm -i does.
TEST_F(DeletionReportsTest, ARefusedConfirmationLeavesEveryFileAndSaysSo) {
  const fs::path cache = MakeFile("Thumbs.db");
  const test_support::TerminalSession session =
      test_support::RunOnTerminal(VIGNETRIX_CLI_PATH, {"-d", m_folder.string()}, "[o/N]", "n\n");
  EXPECT_EQ(session.exitStatus, 0) << session.screen;
  EXPECT_NE(session.screen.find("Suppression annulée"), std::string::npos) << session.screen;
  EXPECT_TRUE(fs::exists(cache));

  const std::string result = m_dosFolder + "\\Thumbs.db\r\n";
  const std::size_t position = session.screen.find(result);
  ASSERT_NE(position, std::string::npos) << session.screen;
  const bool lineStart = position == 0 || session.screen[position - 1] == '\n' ||
                         (position >= 3 && session.screen.compare(position - 3, 3, "\033[K") == 0);
  EXPECT_TRUE(lineStart) << session.screen;
}

// Between the search and the answer to the question, listed files are replaced: each is named on
// standard error and left, the untouched file goes, and only it reaches the trash.
TEST_F(DeletionReportsTest, FilesChangedSinceTheSearchAreNamedAndLeft) {
  const auto read = [](const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const std::vector<std::string> changed = {"new file", "link", "folder", "made again"};
  for (const bool recycle : {false, true}) {
    SCOPED_TRACE(recycle ? "recycle bin" : "permanent");
    const fs::path mode = m_folder / (recycle ? "recycle" : "permanent");
    const fs::path searched = mode / "searched";
    const fs::path outside = MakeFile(fs::relative(mode / "outside" / "Thumbs.db", m_folder));
    MakeFile(fs::relative(mode / "other" / "Thumbs.db", m_folder));
    const fs::path untouched = MakeFile(fs::relative(searched / "untouched/Thumbs.db", m_folder));
    for (const std::string& folder : changed) {
      MakeFile(fs::relative(searched / folder / "Thumbs.db", m_folder));
    }
    MakeFile(fs::relative(searched / "path/inner/Thumbs.db", m_folder));
    const auto change = [&] {
      fs::remove(searched / "new file/Thumbs.db");
      std::ofstream(searched / "new file/Thumbs.db") << "new";
      fs::remove(searched / "link/Thumbs.db");
      fs::create_symlink(outside, searched / "link/Thumbs.db");
      fs::remove(searched / "folder/Thumbs.db");
      fs::create_directory(searched / "folder/Thumbs.db");
      fs::remove(searched / "made again/Thumbs.db");
      std::ofstream(searched / "made again/Thumbs.db") << "again";
      fs::rename(searched / "path/inner", searched / "path/moved");
      fs::create_directory_symlink(mode / "other", searched / "path/inner");
    };
    std::vector<std::string> arguments = {"-d", "-u", searched.string()};
    if (recycle) {
      arguments.insert(arguments.begin(), "-r");
    }
    const fs::path data = mode / "data";
    const test_support::ScopedEnvironment environment("XDG_DATA_HOME", data.c_str());
    const test_support::TerminalSession session =
        test_support::RunOnTerminal(VIGNETRIX_CLI_PATH, arguments, "[o/N]", "o\n", change);

    EXPECT_EQ(session.exitStatus, 3) << session.screen;
    for (const std::string& folder : changed) {
      const fs::path path = searched / folder / "Thumbs.db";
      EXPECT_NE(session.screen.find("vignetrix-cli: " + path.string() +
                                    " a changé depuis la recherche : non supprimé\r\n"),
                std::string::npos)
          << session.screen;
      EXPECT_NE(fs::symlink_status(path).type(), fs::file_type::not_found) << path;
    }
    // Named by the Unix path it was listed with, though a link now stands on that path.
    EXPECT_NE(session.screen.find(
                  "vignetrix-cli: non supprimé : " + (searched / "path/inner/Thumbs.db").string() +
                  " (introuvable : supprimé ou renommé depuis la recherche)\r\n"),
              std::string::npos)
        << session.screen;
    EXPECT_NE(session.screen.find("Opération terminée : 1 fichier supprimé dans 1 octet"),
              std::string::npos)
        << session.screen;
    EXPECT_FALSE(fs::exists(untouched));
    EXPECT_EQ(read(outside), "x");
    EXPECT_EQ(read(mode / "other" / "Thumbs.db"), "x");
    EXPECT_EQ(read(searched / "new file/Thumbs.db"), "new");
    EXPECT_EQ(read(searched / "made again/Thumbs.db"), "again");
    if (recycle) {
      std::vector<fs::path> trashed;
      for (const auto& entry : fs::recursive_directory_iterator(data / "Trash")) {
        if (!entry.is_directory()) {
          trashed.push_back(fs::relative(entry.path(), data / "Trash"));
        }
      }
      std::sort(trashed.begin(), trashed.end());
      EXPECT_EQ(trashed, (std::vector<fs::path>{"files/Thumbs.db", "info/Thumbs.db.trashinfo"}));
    }
  }
}

// Ctrl+C typed while the files go to the trash: the shell stops after the file in hand, and the
// summary counts exactly the files that left their place, whenever the press lands.
TEST_F(DeletionReportsTest, CtrlCDuringATrashPassCountsExactlyTheFilesThatLeft) {
  constexpr int Files = 3000;
  for (int index = 0; index < Files; ++index) {
    MakeFile("many/cache-" + std::to_string(index) + ".db");
  }
  const fs::path data = m_folder / "data";
  const test_support::ScopedEnvironment environment("XDG_DATA_HOME", data.c_str());
  const test_support::TerminalSession session = test_support::RunOnTerminal(
      VIGNETRIX_CLI_PATH, {"-d", "-r", "-y", "-f", "cache-*.db", (m_folder / "many").string()},
      "Opération terminée", "\x03");

  const auto countIn = [](const fs::path& folder) {
    return fs::exists(folder) ? std::distance(fs::directory_iterator(folder), {}) : 0;
  };
  const auto trashed = countIn(data / "Trash" / "files");
  EXPECT_EQ(trashed + countIn(m_folder / "many"), Files);
  EXPECT_EQ(countIn(data / "Trash" / "info"), trashed);
  // The summary says whether the pass was stopped.
  const std::string summary = std::string(session.exitStatus == 130 ? "Suppression interrompue : "
                                                                    : "Opération terminée : ") +
                              std::to_string(trashed) +
                              (trashed > 1 ? " fichiers supprimés" : " fichier supprimé");
  // A press that lands as the search ends stops the deletion before it begins.
  const bool neverBegun =
      trashed == 0 && session.screen.find("Suppression annulée") != std::string::npos;
  EXPECT_TRUE(session.screen.find(summary) != std::string::npos || neverBegun) << session.screen;
  // The files the pass never came to were not refused: counted once, none named.
  EXPECT_EQ(session.screen.find("non supprimé"), std::string::npos) << session.screen;
  const auto left = Files - trashed;
  if (!neverBegun && left > 0) {
    EXPECT_NE(
        session.screen.find("vignetrix-cli: suppression interrompue : " + std::to_string(left) +
                            (left > 1 ? " fichiers laissés" : " fichier laissé")),
        std::string::npos)
        << session.screen;
  }
  // A press that lands once every file has gone still ends the program as interrupted.
  EXPECT_TRUE(session.exitStatus == 130 || (trashed == Files && session.exitStatus == 0))
      << session.exitStatus << "\n"
      << session.screen;
}

}  // namespace
