#include "platform/linux/RootProbes.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>

#include "tests/support/LatencyShareMount.h"

namespace platform::linux_fs {
namespace {

// The root answers, a mount point that is gone answers that it cannot be entered, and a share
// whose server took the call and never answers gives nothing once the limit is past; the process
// left waiting on it holds none of the caller's descriptors, so that a pipe the caller writes to
// ends when the caller closes it.
TEST(RootProbes, AnswersForEachRootAndNothingForOneThatNeverAnswers) {
  if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "mounting a user-space file system needs root and /dev/fuse";
  }
  QTemporaryDir source;
  ASSERT_TRUE(source.isValid());
  test_support::LatencyShareMount share(source.path().toStdString(),
                                        {"--hang", ".", "--ignore-interrupts"});
  ASSERT_EQ(share.Failure(), "");
  int output[2];
  ASSERT_EQ(::pipe(output), 0);

  const auto asked = std::chrono::steady_clock::now();
  const auto answers = ProbeRoots({"/", "/nonexistent", share.MountPoint().string()},
                                  std::chrono::milliseconds(300));
  const auto took = std::chrono::steady_clock::now() - asked;
  ::close(output[1]);
  pollfd ended{output[0], POLLIN, 0};
  const bool outputEnded = ::poll(&ended, 1, 2000) == 1 && ::read(output[0], &ended, 1) == 0;
  ::close(output[0]);
  share.Unmount();

  ASSERT_EQ(answers.size(), 3u);
  ASSERT_TRUE(answers[0].has_value());
  EXPECT_TRUE(answers[0]->reachable);
  EXPECT_GT(answers[0]->totalSize.value_or(0), 0u);
  EXPECT_EQ(answers[1], (RootAnswer{std::nullopt, false}));
  EXPECT_FALSE(answers[2].has_value());
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_TRUE(outputEnded) << "the probe left waiting holds the caller's descriptors";
}

}  // namespace
}  // namespace platform::linux_fs
