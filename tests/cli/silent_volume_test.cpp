#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

// Runs the built vignetrix-cli on a machine of its own (tests/cli/silent_machine.sh, in a mount
// namespace of its own) whose only volumes are a small RAM disk, its root, and a user-space file
// system of the given type that never answers, mounted at /silent.
class SilentVolumeTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "mounting a user-space file system needs root and /dev/fuse";
    }
  }

  ProcessResult RunBesideSilentVolume(const std::string& type,
                                      const std::vector<std::string>& arguments,
                                      const std::function<void(pid_t, int)>& started = {}) {
    const fs::path root = m_folder / "machine";
    fs::create_directory(root);
    std::vector<std::string> command = {
        "-m",
        "--propagation",
        "private",
        "sh",
        std::string(VIGNETRIX_TESTS_FOLDER) + "/cli/silent_machine.sh",
        root.string(),
        type,
        VIGNETRIX_CLI_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // A leak check at exit first stops every thread, and one caught on the silent volume cannot
    // be stopped: in a sanitized build the program would never end.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakCheck =
        std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
    return test_support::RunProcess("/usr/bin/unshare", command,
                                    {{"ASAN_OPTIONS", withoutLeakCheck}}, started);
  }
};

// A volume whose server never answers is named and left out of --all-drives, whatever its kind:
// searching it would block the walk for good.
TEST_F(SilentVolumeTest, AllDrivesLeavesOutAVolumeThatDoesNotAnswer) {
  for (const std::string type : {"fuse.sshfs", "fuse"}) {
    const ProcessResult result = RunBesideSilentVolume(type, {"-A", "-f", "no-such-name.none"});
    EXPECT_EQ(result.exitStatus, 1) << type << '\n' << result.standardError;
    EXPECT_NE(result.standardError.find(" (/silent) ne répond pas ou ne s'ouvre pas : laissé de "
                                        "côté\n"),
              std::string::npos)
        << type << '\n'
        << result.standardError;
  }
}

// True once the program's first thread waits in the kernel for an answer of a user-space file
// system, as /proc tells root.
bool AwaitsTheShare(pid_t pid) {
  std::ifstream stack("/proc/" + std::to_string(pid) + "/stack");
  const std::string text((std::istreambuf_iterator<char>(stack)), {});
  return text.find("fuse") != std::string::npos;
}

bool Ended(pid_t pid) {
  siginfo_t ended{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         ended.si_pid != 0;
}

// Ctrl+C stops the work between two calls; a call that never returns (here the look-up of a
// folder named on a share whose server went away) cannot see it, and a second Ctrl+C ends the
// program at once.
TEST_F(SilentVolumeTest, ASecondCtrlCEndsAProgramCaughtInACallThatNeverReturns) {
  MakeFile("x/sub/Thumbs.db");
  test_support::LatencyShareMount share(m_folder, {"--hang", "x"});
  ASSERT_EQ(share.Failure(), "");
  bool waiting = false;
  bool survivedFirst = false;
  bool endedBySecond = false;
  const ProcessResult result = test_support::RunProcess(
      VIGNETRIX_CLI_PATH, {(share.MountPoint() / "x" / "sub").string()}, {},
      [&](pid_t program, int) {
        const auto waitUntil = [program](const auto& condition) {
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          return condition();
        };
        waiting = waitUntil([program] { return AwaitsTheShare(program); });
        ::kill(program, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        survivedFirst = !Ended(program);
        ::kill(program, SIGINT);
        endedBySecond = waitUntil([program] { return Ended(program); });
        ::kill(program, SIGKILL);
      });
  share.Unmount();
  ASSERT_TRUE(waiting) << "the program never waited on the share";
  EXPECT_TRUE(survivedFirst) << "the first Ctrl+C asks the work to stop; it cannot end the call";
  EXPECT_TRUE(endedBySecond);
  EXPECT_EQ(result.exitStatus, 128 + SIGINT) << result.standardError;
}

}  // namespace
