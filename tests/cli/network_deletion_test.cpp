#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
using test_support::LatencyShareMount;
using test_support::ProcessResult;

constexpr char NetworkWarning[] = "Attention, les fichiers réseau seront définitivement supprimés.";

// A deletion to the trash over a local folder and a network share: the share model mounted as an
// sshfs volume, which the drive table takes for a network drive, whose files can be removed.
class NetworkDeletionTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    m_environment.Set("XDG_DATA_HOME", (m_folder / "data").c_str());
    m_environment.Set("HOME", (m_folder / "home").c_str());
    fs::create_directories(m_folder / "remote");
  }

  // Fresh files on both sides: local/Thumbs.db, remote/Thumbs.db and remote/sub/Thumbs.db.
  void MakeFiles() {
    m_local = MakeFile("local/Thumbs.db");
    m_remote = {MakeFile("remote/Thumbs.db"), MakeFile("remote/sub/Thumbs.db")};
  }

  bool RemoteFilesExist() const { return fs::exists(m_remote[0]) && fs::exists(m_remote[1]); }
  bool RemoteFilesGone() const { return !fs::exists(m_remote[0]) && !fs::exists(m_remote[1]); }
  bool LocalFileTrashed() const {
    return !fs::exists(m_local) && fs::exists(m_folder / "data" / "Trash" / "files" / "Thumbs.db");
  }

  LatencyShareMount MountShare() {
    return LatencyShareMount(m_folder / "remote", {"--type", "fuse.sshfs", "--writable"});
  }

  test_support::ScopedEnvironment m_environment;
  fs::path m_local;
  std::vector<fs::path> m_remote;
};

// The question that precedes a deletion to the trash says, as the window's does, that network
// files go for good, whenever one listed file lies on a network drive; a "yes" then deletes them.
TEST_F(NetworkDeletionTest, TheQuestionWarnsWhenAListedFileIsOnANetworkDrive) {
  LatencyShareMount share = MountShare();
  ASSERT_EQ(share.Failure(), "");
  const std::string local = (m_folder / "local").string();
  const std::string remote = share.MountPoint().string();
  struct Case {
    std::vector<std::string> arguments;
    const char* typed;
    bool warned;
  };
  const Case cases[] = {
      {{"-d", "-r", local}, "n\n", false},
      {{"-d", "-r", remote}, "n\n", true},
      {{"-d", remote}, "n\n", false},
      {{"-d", "-r", local, remote}, "o\n", true},
  };
  for (const Case& c : cases) {
    MakeFiles();
    const test_support::TerminalSession session =
        test_support::RunOnTerminal(VIGNETRIX_CLI_PATH, c.arguments, "[o/N]", c.typed);
    SCOPED_TRACE(testing::PrintToString(c.arguments) + "\n" + session.screen);
    EXPECT_EQ(session.screen.find(NetworkWarning) != std::string::npos, c.warned);
    EXPECT_EQ(session.exitStatus, 0);
    if (std::string(c.typed) == "o\n") {
      EXPECT_TRUE(LocalFileTrashed());
      EXPECT_TRUE(RemoteFilesGone());
    } else {
      EXPECT_TRUE(fs::exists(m_local));
      EXPECT_TRUE(RemoteFilesExist());
    }
  }
}

// Without a question nobody heard that warning: a pass to the trash leaves the network files and
// names each with its reason, unless --permanent-network asks for them to go for good.
TEST_F(NetworkDeletionTest, UnaskedAPassToTheTrashLeavesNetworkFilesUnlessToldOtherwise) {
  LatencyShareMount share = MountShare();
  ASSERT_EQ(share.Failure(), "");
  const fs::path remote = share.MountPoint();
  MakeFiles();

  const ProcessResult left =
      Run({"-d", "-r", "-y", "-u", (m_folder / "local").string(), remote.string()});
  EXPECT_EQ(left.exitStatus, 3) << left.standardError;
  EXPECT_TRUE(LocalFileTrashed());
  EXPECT_TRUE(RemoteFilesExist());
  for (const fs::path& name : {fs::path("Thumbs.db"), fs::path("sub/Thumbs.db")}) {
    EXPECT_NE(left.standardError.find("vignetrix-cli: non supprimé : " + (remote / name).string() +
                                      " (lecteur réseau, sans corbeille ; « --permanent-network » "
                                      "le supprime définitivement)\n"),
              std::string::npos)
        << left.standardError;
  }
  EXPECT_NE(left.standardError.find("Opération terminée : 1 fichier supprimé dans 1 octet\n"),
            std::string::npos)
      << left.standardError;

  const ProcessResult deleted =
      Run({"-d", "-r", "-y", "--permanent-network", "-u", remote.string()});
  EXPECT_EQ(deleted.exitStatus, 0) << deleted.standardError;
  EXPECT_TRUE(RemoteFilesGone());
  EXPECT_EQ(deleted.standardError.find("non supprimé"), std::string::npos) << deleted.standardError;
  EXPECT_NE(deleted.standardError.find("Opération terminée : 2 fichiers supprimés dans 2 octets\n"),
            std::string::npos)
      << deleted.standardError;
}

}  // namespace
