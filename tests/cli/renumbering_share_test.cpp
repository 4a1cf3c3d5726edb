/*
 * On a share whose inode numbers change at each lookup, a deletion must still recognise the files
 * it listed and still refuse one that was replaced. The fixture's "source" folder is mounted
 * through LatencyShareMount; tests act through the mount and check the result in the source. The
 * first test runs the whole program, the second calls LinuxFileSystem directly so that a file can
 * be swapped between listing and deletion.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "tests/support/CliFixture.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using platform::DeleteResult;
using platform::FileIdentity;
using test_support::LatencyShareMount;
using test_support::ProcessResult;

// A share that numbers its files as sshfs does: a new inode number at every lookup.
class RenumberingShareTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    fs::create_directories(m_folder / "source");
  }

  // A failed lookup gives 0.
  static ino_t InodeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }
};

TEST_F(RenumberingShareTest, DeletesTheFilesItFound) {
  const fs::path top = MakeFile("source/Thumbs.db", 300);
  const fs::path below = MakeFile("source/photos/Thumbs.db", 700);
  LatencyShareMount share(m_folder / "source", {"--renumber", "--writable"});
  ASSERT_EQ(share.Failure(), "");
  const fs::path shared = share.MountPoint() / "Thumbs.db";
  // The two calls are two lookups, so they must differ. If both failed, 0 would equal 0 and the
  // test would stop here too.
  ASSERT_NE(InodeOf(shared), InodeOf(shared)) << "the share numbers a file anew at each lookup";

  const ProcessResult result = Run({"-d", "-y", share.MountPoint().string()});

  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_FALSE(fs::exists(top));
  EXPECT_FALSE(fs::exists(below));
}

// Without the inode, what the share keeps still tells the file listed from one put in its place.
TEST_F(RenumberingShareTest, StillTellsAFilePutInItsPlace) {
  const fs::path kept = MakeFile("source/kept/Thumbs.db", 300);
  const fs::path replaced = MakeFile("source/replaced/Thumbs.db", 300);
  LatencyShareMount share(m_folder / "source", {"--renumber", "--writable"});
  ASSERT_EQ(share.Failure(), "");
  platform::linux_fs::DriveTable drives;
  platform::linux_fs::LinuxFileSystem fileSystem(drives);
  // A mount without a DOS path becomes an empty string, which the next line turns into a failure.
  const std::string root = fileSystem.ToDosPath(share.MountPoint().string()).value_or("");
  ASSERT_FALSE(root.empty());
  // The identity belongs to the entry that Next has moved to, so it is read after that call. A
  // lambda that returns a value cannot use ASSERT, hence the empty identity when there is no
  // listing.
  const auto listed = [&](const std::string& folder) {
    auto listing = fileSystem.FindFirst(root + "\\" + folder + "\\*.*");
    EXPECT_TRUE(listing && listing->Next());
    return listing ? listing->Identity() : FileIdentity{};
  };
  const FileIdentity keptIdentity = listed("kept");
  const FileIdentity replacedIdentity = listed("replaced");
  fs::remove(replaced);
  // The new file has 301 bytes against 300, so its size alone gives it away, however coarse the
  // share's times are. The unnamed stream closes at the end of the statement, so the bytes are
  // written before the deletion.
  std::ofstream(replaced) << std::string(301, 'y');

  constexpr auto Exact = platform::NameMatching::Exact;
  EXPECT_EQ(fileSystem.DeleteFile(root + "\\replaced\\Thumbs.db", Exact, replacedIdentity).outcome,
            DeleteResult::Outcome::Changed);
  EXPECT_TRUE(fs::exists(replaced));
  // The untouched file is the counterpart: its inode number has changed since the listing as well,
  // yet it is removed.
  EXPECT_EQ(fileSystem.DeleteFile(root + "\\kept\\Thumbs.db", Exact, keptIdentity).outcome,
            DeleteResult::Outcome::Removed);
  EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
