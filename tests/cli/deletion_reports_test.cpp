#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/PseudoTerminal.h"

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

}  // namespace
