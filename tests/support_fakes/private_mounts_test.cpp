#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>

#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/ProcessWatch.h"

namespace {

// A program run as the tests run (here through run_isolated, as the test scripts are) does not see
// a share of the machine whose server never answers: it is not in its mount table, and a look at
// where it is mounted comes back at once with the folder beneath.
TEST(PrivateMounts, AProgramRunAsTheTestsRunSeesNoVolumeThatMayHang) {
  if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "mounting a user-space file system needs root and /dev/fuse";
  }
  QTemporaryDir source;
  ASSERT_TRUE(source.isValid());
  test_support::LatencyShareMount share(source.path().toStdString(),
                                        {"--hang", ".", "--ignore-interrupts"});
  ASSERT_EQ(share.Failure(), "");
  const std::string mountPoint = share.MountPoint().string();
  bool ended = false;
  const test_support::ProcessResult result = test_support::RunProcess(
      VIGNETRIX_RUN_ISOLATED_PATH,
      {"/bin/sh", "-c",
       "grep -cF ' " + mountPoint + " ' /proc/self/mountinfo; stat -c %F '" + mountPoint + "'"},
      {}, [&](pid_t program, int) {
        ended = test_support::WaitForEnd(program, std::chrono::seconds(5));
        if (!ended) {
          share.Unmount();
        }
      });
  EXPECT_TRUE(ended) << "the program looked at the share";
  EXPECT_EQ(result.standardOutput, "0\ndirectory\n") << result.standardError;
}

}  // namespace
