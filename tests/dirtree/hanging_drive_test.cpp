#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "dirtree/DirTree.h"
#include "tests/support/DirTreeMachine.h"
#include "tests/support/HangingCall.h"

namespace {

using namespace dirtree;  // TDirTree and the members of TDirType
using platform::AttributeDirectory;
using platform::AttributeHidden;
using platform::AttributeSystem;
using test_support::ChildCaptions;
using test_support::DirTreeMachine;
using test_support::HangingCall;
using test_support::HasPlaceholderOnly;

const char* const NotAnswering = "Ce dossier ne répond pas pour l'instant";

// Lets the call go after a while, so that a tree that waits on it ends its test with a failure
// rather than never.
class ReleaseLater {
 public:
  explicit ReleaseLater(HangingCall call)
      : m_thread([call](std::stop_token stop) {
          std::mutex mutex;
          std::condition_variable_any never;
          std::unique_lock lock(mutex);
          never.wait_for(lock, stop, std::chrono::seconds(5), [] { return false; });
          call.Release();
        }) {}

 private:
  std::jthread m_thread;
};

// Calls `step` until `done` holds, for a few seconds at most: a drive that answered late is asked
// again once its earlier call has ended.
bool RetryUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    step();
  }
  return done();
}

// D: is a drive that may hang (a share); C: a local disk.
class HangingDriveTest : public ::testing::Test {
 protected:
  HangingDriveTest() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM");
    machine.fileSystem.AddDrive('D', platform::DriveFixed, "SHARE");
    machine.fileSystem.AddFolder("D:\\Photos\\2020");
    machine.fileSystem.MarkMayHang('D');
  }

  ~HangingDriveTest() override { machine.AwaitTreeThreads(); }

  QTreeWidgetItem* Share() { return tree.FindNode("D:\\"); }

  DirTreeMachine machine;
  TDirTree tree{machine.Machine()};
};

TEST_F(HangingDriveTest, APathWhoseDriveDoesNotAnswerLeavesTheSelectionUntilItAnswers) {
  tree.Loaded();
  ASSERT_EQ(tree.GetSelectedPath(), "C:\\");
  const HangingCall hang;
  machine.fileSystem.HangPathQueries("D:\\Photos\\2020", hang);
  const ReleaseLater release(hang);

  tree.SelectPath("D:\\Photos\\2020");

  EXPECT_EQ(tree.GetSelectedPath(), "C:\\");
  ASSERT_NE(Share(), nullptr);
  EXPECT_EQ(Share()->toolTip(0).toStdString(), NotAnswering);
  EXPECT_FALSE(tree.IsNodeRead(Share()));
  EXPECT_TRUE(HasPlaceholderOnly(Share()));

  hang.Release();
  EXPECT_TRUE(RetryUntil([&] { tree.SelectPath("D:\\Photos\\2020"); },
                         [&] { return tree.GetSelectedPath() == "D:\\Photos\\2020\\"; }));
  EXPECT_TRUE(Share()->toolTip(0).isEmpty());
}

TEST_F(HangingDriveTest, AnInitialFolderWhoseDriveDoesNotAnswerGivesWayToTheCurrentDirectory) {
  const HangingCall hang;
  machine.fileSystem.HangPathQueries("D:\\Photos", hang);
  const ReleaseLater release(hang);
  tree.SetInitialDirectory("D:\\Photos");

  tree.Loaded();

  EXPECT_EQ(tree.GetSelectedPath(), "C:\\");
  ASSERT_NE(Share(), nullptr);
  EXPECT_EQ(Share()->toolTip(0).toStdString(), NotAnswering);
  hang.Release();
}

// With an OnFindDir handler the names of the children are looked up on the drive: a name that
// does not answer leaves the folder unread, as a listing that does not answer does.
TEST_F(HangingDriveTest, AStoredNameThatDoesNotAnswerLeavesTheFolderUnreadUntilItAnswers) {
  tree.OnFindDir = [](TDirTree&, const std::string& path, TDirRec& rec, std::int32_t& result,
                      bool first) {
    result = path == "D:\\" && first ? 0 : 1;
    rec.Name = "photos";
    rec.Attr = AttributeDirectory;
  };
  tree.Loaded();
  const HangingCall hang;
  machine.fileSystem.HangPathQueries("D:\\photos", hang);
  const ReleaseLater release(hang);

  tree.expandItem(Share());

  EXPECT_FALSE(tree.IsNodeRead(Share()));
  EXPECT_TRUE(HasPlaceholderOnly(Share()));
  EXPECT_EQ(Share()->toolTip(0).toStdString(), NotAnswering);

  hang.Release();
  EXPECT_TRUE(RetryUntil(
      [&] {
        tree.collapseItem(Share());
        tree.expandItem(Share());
      },
      [&] { return tree.IsNodeRead(Share()); }));
  EXPECT_EQ(ChildCaptions(Share()), std::vector<std::string>{"Photos"});
  EXPECT_TRUE(Share()->toolTip(0).isEmpty());
}

// A drive that may hang is listed on another thread; the folders it shows are the ones a local
// drive with the same folders shows, whatever the filter.
TEST_F(HangingDriveTest, ADriveThatMayHangShowsTheFoldersALocalDriveShows) {
  for (const char letter : {'C', 'D'}) {
    const std::string root = std::string(1, letter) + ":\\";
    machine.fileSystem.AddFolder(root + "Photos");
    machine.fileSystem.AddFolder(root + "Plain");
    machine.fileSystem.AddFolder(root + ".cache", AttributeHidden);
    machine.fileSystem.AddFolder(root + "System Volume Information",
                                 AttributeHidden | AttributeSystem);
    machine.fileSystem.AddFile(root + "file.txt");
  }
  const TDirTypes filters[] = {{dtReadOnly, dtHidden, dtArchive, dtNormal}, {dtNormal}, {dtAll}};
  for (const TDirTypes& filter : filters) {
    tree.SetDirTypes(filter);
    tree.LoadDrives();
    QTreeWidgetItem* local = tree.FindNode("C:\\");
    tree.expandItem(local);
    tree.expandItem(Share());
    EXPECT_TRUE(tree.IsNodeRead(Share())) << int(filter.Bits());
    EXPECT_FALSE(ChildCaptions(local).empty()) << int(filter.Bits());
    EXPECT_EQ(ChildCaptions(Share()), ChildCaptions(local)) << int(filter.Bits());
  }
}

}  // namespace
