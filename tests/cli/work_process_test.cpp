#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/ProcessWatch.h"

namespace {

using test_support::LatencyShareMount;
using test_support::ProcessResult;

using WorkProcessTest = test_support::CliFixture;

bool StopsWithin(pid_t process, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!test_support::HasStopped(process)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The program does its work in a process of its own. Ended by a signal while the work waits on a
// share, the program dies of that signal and its work ends with it, passed on or, for SIGKILL,
// which nothing can pass on, by the death of its parent: no search goes on behind a program that
// is gone.
TEST_F(WorkProcessTest, TheWorkEndsWithTheProgram) {
  if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "mounting a user-space file system needs root and /dev/fuse";
  }
  MakeFile("a/Thumbs.db");
  MakeFile("b/Thumbs.db");
  for (const int signal : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(::sigabbrev_np(signal));
    // The share answers interrupts, so that a work that is told to end can end.
    LatencyShareMount share(m_folder, {"--hang", "b"});
    ASSERT_EQ(share.Failure(), "");
    pid_t work = 0;
    bool workStopped = false;
    const ProcessResult result = test_support::RunProcess(
        VIGNETRIX_CLI_PATH, {share.MountPoint().string()}, {}, [&](pid_t program, int) {
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (test_support::ChildrenOf(program).empty() &&
                 std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          const std::vector<pid_t> children = test_support::ChildrenOf(program);
          work = children.empty() ? 0 : children.front();
          // The walk reaches the folder that never answers.
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          ::kill(program, signal);
          workStopped = work != 0 && StopsWithin(work, std::chrono::seconds(2));
          // A work left running, or a program that did not end, is freed by taking the share
          // away, so that the test ends whatever they do.
          if (!workStopped || !test_support::WaitForEnd(program, std::chrono::seconds(2))) {
            share.Unmount();
          }
        });
    EXPECT_NE(work, 0) << "no work process";
    EXPECT_TRUE(workStopped) << "the work went on after its program ended";
    EXPECT_EQ(result.exitStatus, 128 + signal) << result.standardError;
  }
}

}  // namespace
