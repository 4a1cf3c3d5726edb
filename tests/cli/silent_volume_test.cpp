#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/ProcessWatch.h"

// The built vignetrix-cli beside a volume whose server takes every call and never answers, not
// even to let its caller be interrupted, as sshfs or rclone do once the network is gone: a thread
// caught there cannot be ended, even by SIGKILL, until the share is torn down. Each test tears
// its share down as it ends, and at once when the program has not ended in time, so that nothing
// stays caught whatever the program does.
namespace {

namespace fs = std::filesystem;
using test_support::LatencyShareMount;
using test_support::Lines;
using test_support::ProcessResult;

const std::vector<std::string> DeadServer = {"--hang", ".", "--ignore-interrupts"};

// A program that nothing holds ends well within this, even on a loaded machine; one that waits
// for the dead volume never does.
constexpr std::chrono::seconds Promptly{3};

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class SilentVolumeTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "mounting a user-space file system needs root and /dev/fuse";
    }
    fs::create_directory(m_empty);
  }

  // Runs the program; `during` acts on it first. The program is then given `limit` to end
  // (`ended` tells whether it did); past that, the share is taken away, which frees it.
  static ProcessResult RunBeside(LatencyShareMount& share, const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 std::chrono::milliseconds limit, bool& ended,
                                 const std::function<void(pid_t)>& during = {}) {
    return test_support::RunProcess(program, arguments, {}, [&](pid_t process, int) {
      if (during) {
        during(process);
      }
      ended = test_support::WaitForEnd(process, limit);
      if (!ended) {
        share.Unmount();
      }
    });
  }

  fs::path m_empty = m_folder / "share source";
};

// A search of a local folder, and a deletion there, asks nothing of a volume mounted elsewhere:
// one whose server went away neither delays nor holds them, and is not even asked its size.
TEST_F(SilentVolumeTest, ASearchAsksNothingOfADeadVolumeElsewhere) {
  const fs::path local = m_folder / "local";
  for (const char* file : {"local/Thumbs.db", "local/a/THUMBS.DB", "local/a/b/thumbs.db"}) {
    MakeFile(file);
  }
  MakeFile("local/a/photo.jpg");
  const fs::path counts = m_folder / "counts";
  std::vector<std::string> options = DeadServer;
  options.insert(options.end(), {"--count-file", counts.string()});
  LatencyShareMount share(m_empty, options);
  ASSERT_EQ(share.Failure(), "");
  const ProcessResult found =
      test_support::RunProcess("/usr/bin/find", {local.string(), "-iname", "thumbs.db"});
  ASSERT_EQ(Lines(found.standardOutput).size(), 3u) << found.standardError;

  bool ended = false;
  const ProcessResult listed =
      RunBeside(share, VIGNETRIX_CLI_PATH, {"-u", local.string()}, Promptly, ended);
  EXPECT_TRUE(ended) << "the search of a local folder waited for the dead volume";
  EXPECT_EQ(listed.exitStatus, 0) << listed.standardError;
  EXPECT_EQ(Sorted(Lines(listed.standardOutput)), Sorted(Lines(found.standardOutput)));

  const ProcessResult deleted =
      RunBeside(share, VIGNETRIX_CLI_PATH, {"-d", "-y", local.string()}, Promptly, ended);
  EXPECT_TRUE(ended) << "the deletion in a local folder waited for the dead volume";
  EXPECT_EQ(deleted.exitStatus, 0) << deleted.standardError;
  EXPECT_FALSE(fs::exists(local / "a" / "b" / "thumbs.db"));
  EXPECT_TRUE(fs::exists(local / "a" / "photo.jpg"));

  share.Unmount();
  EXPECT_EQ(test_support::MetadataCalls(counts), 0) << "the dead volume was asked";
}

// --all-drives searches the other drives and names the dead one, asked for a limited time; a
// network drive is searched, and so asked, only with --network. The program runs on a machine of
// its own (tests/cli/small_machine.sh) whose only volumes are its root, a small RAM disk, and the
// dead one, mounted at /volume.
TEST_F(SilentVolumeTest, AllDrivesSearchesTheOtherDrivesAndNamesTheDeadOne) {
  const fs::path root = m_folder / "machine";
  fs::create_directory(root);
  const ProcessResult made = test_support::RunProcess(
      "/bin/sh", {std::string(VIGNETRIX_TESTS_FOLDER) + "/cli/small_machine.sh", root.string(),
                  VIGNETRIX_CLI_PATH});
  struct Machine {
    fs::path root;
    ~Machine() {
      ::umount2((root / "proc").c_str(), MNT_DETACH);
      ::umount2(root.c_str(), MNT_DETACH);
    }
  } const machine{root};
  ASSERT_EQ(made.exitStatus, 0) << made.standardError;
  struct Case {
    const char* type;
    std::vector<std::string> options;
    bool searched;
  };
  const Case cases[] = {
      {.type = "fuse", .options = {"-A"}, .searched = true},
      {.type = "fuse.sshfs", .options = {"-A", "--network"}, .searched = true},
      {.type = "fuse.sshfs", .options = {"-A"}, .searched = false},
  };
  const std::string named =
      "vignetrix-cli: le lecteur D: (/volume) ne répond pas ou ne s'ouvre pas : laissé de côté\n";
  for (const Case& test : cases) {
    const std::string label = std::string(test.type) + (test.searched ? " searched" : "");
    const fs::path counts = m_folder / "counts";
    std::vector<std::string> options = DeadServer;
    options.insert(options.end(), {"--type", test.type, "--count-file", counts.string()});
    LatencyShareMount share(m_empty, options, root / "volume");
    ASSERT_EQ(share.Failure(), "") << label;
    std::vector<std::string> arguments = {root.string(), "/bin/vignetrix-cli"};
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    bool ended = false;
    const ProcessResult result = RunBeside(share, "/usr/sbin/chroot", arguments, Promptly, ended);
    share.Unmount();
    EXPECT_TRUE(ended) << label;
    EXPECT_EQ(result.exitStatus, 0) << label << '\n' << result.standardError;
    EXPECT_EQ(result.standardOutput, "C:\\data\\Thumbs.db\n") << label;
    EXPECT_EQ(result.standardError,
              (test.searched ? named : "") + "Opération terminée : 1 fichier dans 1 octet\n")
        << label;
    EXPECT_EQ(test_support::MetadataCalls(counts) > 0, test.searched) << label;
  }
}

// Ctrl+C stops the work between two calls; a call that never returns (here the look-up of the
// folder named, on a share whose server went away) cannot see it, and a second Ctrl+C ends the
// program at once, though a thread of its own stays caught in the call.
TEST_F(SilentVolumeTest, ASecondCtrlCEndsAProgramCaughtInACallThatNeverReturns) {
  MakeFile("x/sub/Thumbs.db");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-u"}}) {
    const std::string label = options.empty() ? "DOS paths" : "Unix paths";
    LatencyShareMount share(m_folder, {"--hang", "x", "--ignore-interrupts"});
    ASSERT_EQ(share.Failure(), "") << label;
    std::vector<std::string> arguments = options;
    arguments.push_back((share.MountPoint() / "x" / "sub").string());
    bool waiting = false;
    bool survivedFirst = false;
    bool ended = false;
    const ProcessResult result = RunBeside(
        share, VIGNETRIX_CLI_PATH, arguments, std::chrono::seconds(1), ended, [&](pid_t program) {
          // The work may run in a process of its own, below the program.
          const auto caught = [program] {
            std::vector<pid_t> family = test_support::ChildrenOf(program);
            family.push_back(program);
            return std::any_of(family.begin(), family.end(),
                               test_support::WaitsOnUserSpaceFileSystem);
          };
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (!(waiting = caught()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          ::kill(program, SIGINT);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          survivedFirst = !test_support::HasEnded(program);
          ::kill(program, SIGINT);
        });
    ASSERT_TRUE(waiting) << label << ": the program never waited on the share";
    EXPECT_TRUE(survivedFirst)
        << label << ": the first Ctrl+C asks the work to stop; it cannot end the call";
    EXPECT_TRUE(ended) << label << ": the second Ctrl+C did not end the program within 1 s";
    EXPECT_EQ(result.exitStatus, 128 + SIGINT) << label << '\n' << result.standardError;
  }
}

}  // namespace
