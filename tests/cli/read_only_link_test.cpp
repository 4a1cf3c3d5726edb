#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

using ReadOnlyLinkTest = test_support::CliFixture;

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// Someone who may write in a folder that root cleans with --read-only swaps a read-only file
// found there for a link to a private file, just as its mode is about to be changed: the private
// file keeps its mode, and the link is neither followed nor deleted.
TEST_F(ReadOnlyLinkTest, LeavesALinkSwappedInAndItsTarget) {
  const fs::path secret = MakeFile("private/secret");
  ASSERT_EQ(::chmod(secret.c_str(), 0400), 0);
  const fs::path cache = MakeFile("shared/locked/Thumbs.db");
  ASSERT_EQ(::chmod(cache.c_str(), 0444), 0);

  const ProcessResult result = Run({"-d", "-y", "--read-only", (m_folder / "shared").string()},
                                   {{"LD_PRELOAD", VIGNETRIX_SWAP_ON_CHMOD_PATH},
                                    {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                    {"VIGNETRIX_SWAP_FILE", cache.string()},
                                    {"VIGNETRIX_SWAP_LINK_TARGET", secret.string()}});

  ASSERT_TRUE(fs::is_symlink(cache)) << "the link was swapped in\n" << result.standardError;
  EXPECT_EQ(ModeOf(secret) & 07777, 0400u) << result.standardError;
  EXPECT_EQ(fs::read_symlink(cache), secret);
  EXPECT_NE(result.exitStatus, 0) << "the file that changed is reported as left";
}

}  // namespace
