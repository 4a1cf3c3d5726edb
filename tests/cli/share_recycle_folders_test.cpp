#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"

namespace {

using test_support::LatencyShareMount;
using test_support::Lines;
using test_support::ProcessResult;

// A share as a NAS serves it: the recycle bin and the snapshots of the shared folder hold copies
// of its thumbnail caches, which a search of the share must neither list nor walk.
class ShareRecycleFoldersTest : public test_support::CliFixture {
 protected:
  void MakeTree() {
    for (const char* file :
         {"Thumbs.db", "Photos/Thumbs.db", "#recycle/Thumbs.db", "#recycle/Photos/Thumbs.db",
          "#snapshot/GMT+01_2024-06-01/Thumbs.db", "#snapshot/GMT+01_2024-06-01/Photos/Thumbs.db",
          "Photos/2024/#recycle/Thumbs.db", "Photos/2024/Thumbs.db"}) {
      MakeFile(file);
    }
  }

  // The files printed, relative to the folder searched.
  static std::vector<std::string> Found(const ProcessResult& result, const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(result.standardOutput)) {
      found.push_back(line.rfind(folder + "/", 0) == 0 ? line.substr(folder.size() + 1)
                                                       : "outside: " + line);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(ShareRecycleFoldersTest, ASearchOfANetworkShareListsNothingOfItsRecycleBinOrSnapshots) {
  MakeTree();
  LatencyShareMount share(m_folder, {"--delay-us", "100", "--type", "fuse.sshfs"});
  ASSERT_EQ(share.Failure(), "");

  const ProcessResult onShare = Run({"-u", share.MountPoint().string()});
  EXPECT_EQ(onShare.exitStatus, 0) << onShare.standardError;
  EXPECT_EQ(Found(onShare, share.MountPoint().string()),
            (std::vector<std::string>{"Photos/2024/Thumbs.db", "Photos/Thumbs.db", "Thumbs.db"}));
  EXPECT_EQ(onShare.standardError, "Opération terminée : 3 fichiers dans 3 octets\n");

  // The same folders on a local disk, below its top, are a user's own: searched.
  const ProcessResult onDisk = Run({"-u", m_folder.string()});
  EXPECT_EQ(onDisk.exitStatus, 0) << onDisk.standardError;
  EXPECT_EQ(Found(onDisk, m_folder.string()).size(), 8u);
}

}  // namespace
