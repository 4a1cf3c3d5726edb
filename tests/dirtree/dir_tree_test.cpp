/*
 * Exercises a TDirTree on a simulated machine: its bit sets, its state before any drive is read,
 * and what it reports while nodes come and go. The fixture fills the machine first, a test then
 * builds its tree from it, and nodes appear only once LoadDrives runs and a drive is expanded.
 * Handlers are mostly attached after loading, so that their counts cover just the step under test.
 * The change lock ties selection to reports: while it is held, a new current node is remembered
 * and reported at the release.
 */
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "dirtree/DirTree.h"
#include "platform/DosPathText.h"
#include "tests/support/DirTreeMachine.h"

namespace {

using namespace dirtree;  // TDirTree and the members of TDirType and TDriveType
using test_support::DirTreeMachine;

TEST(DirTypesTest, SetsHoldOneBitPerMemberInDeclarationOrder) {
  // Bits 0, 1, 3 and 4 are set, 27 in all; the clear bit 2 is a member left out of this set, so
  // moving a member in the declaration changes these values.
  EXPECT_EQ((TDirTypes{dtReadOnly, dtHidden, dtArchive, dtNormal}).Bits(), 0b011011);
  EXPECT_EQ((TDirTypes{dtNormal, dtAll}).Bits(), 0b110000);
  EXPECT_EQ(AllDriveTypes.Bits(), 0b111111);
  EXPECT_EQ((TDriveTypes{drtUnknown, drtFixed, drtRamDisk}).Bits(), 0b100101);
  // A kind without a member of its own gives no value instead of falling back to drtUnknown, so
  // callers have to handle the empty case.
  EXPECT_EQ(DriveTypeOfKind(platform::DriveNoRootDirectory), std::nullopt);
  EXPECT_EQ(DriveTypeOfKind(7), std::nullopt);
  EXPECT_EQ(DriveTypeOfKind(platform::DriveCdRom), drtCDRom);
}

class DirTreeTest : public ::testing::Test {
 protected:
  // C has folders on two levels and D has none, so a loaded tree holds three nodes: both drives
  // and the placeholder of C.
  DirTreeTest() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed);
    machine.fileSystem.AddFolder("C:\\Users\\Public");
    machine.fileSystem.AddFolder("C:\\Users\\Shared");
    machine.fileSystem.AddFolder("C:\\Windows");
    machine.fileSystem.AddDrive('D', platform::DriveFixed);
    machine.process.SetCurrentDirectory("d:\\Projets\\été");
  }

  DirTreeMachine machine;
};

TEST_F(DirTreeTest, StartsWithItsConstructionValuesAndAnEmptyTree) {
  TDirTree tree(machine.Machine());
  EXPECT_TRUE(tree.ReadOnStart());
  EXPECT_EQ(tree.DirTypes(), (TDirTypes{dtNormal, dtAll}));
  EXPECT_FALSE(tree.GoBelowRecycleBin());
  EXPECT_FALSE(tree.FastLoad());
  // The initial directory keeps the small drive letter it was given, while the LastPaths entry
  // below has it in upper case.
  EXPECT_EQ(tree.InitialDirectory(), "d:\\Projets\\été");
  EXPECT_EQ(tree.DriveTypes(), AllDriveTypes);
  EXPECT_FALSE(tree.ShowShareOverlay());
  EXPECT_FALSE(tree.AcceptDropFiles());
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(tree.ShownDriveMask(), 0u);
  EXPECT_EQ(tree.ChangeLockCount(), 0);
  for (int index = 0; index < 26; ++index) {
    EXPECT_EQ(tree.Serials()[index], 0);
    // Slot 3 belongs to D, the drive of the current directory, and is checked after the loop;
    // every other slot starts at its drive's root, even for letters without a drive.
    if (index != 'D' - 'A') {
      EXPECT_EQ(tree.LastPaths()[index], platform::DriveRootOf(static_cast<char>('A' + index)));
    }
  }
  EXPECT_EQ(tree.LastPaths()['D' - 'A'], "D:\\Projets\\été");
}

TEST_F(DirTreeTest, FilterSettersRebuildTheTreeOnlyForANewValue) {
  TDirTree tree(machine.Machine());
  tree.LoadDrives();
  int deletions = 0;
  tree.OnDeleteItem = [&deletions](TDirTree&, QTreeWidgetItem*) { ++deletions; };
  // Both values equal those set at construction, so neither setter may touch a node.
  tree.SetDirTypes(TDirTypes{dtNormal, dtAll});
  tree.SetGoBelowRecycleBin(false);
  EXPECT_EQ(deletions, 0);
  tree.SetDirTypes(TDirTypes{dtNormal});
  EXPECT_EQ(deletions, 3);  // two drive nodes and the placeholder of C
  // The first rebuild made three new nodes, and this one deletes them again: 3 + 3 = 6.
  tree.SetGoBelowRecycleBin(true);
  EXPECT_EQ(deletions, 6);
  EXPECT_EQ(tree.topLevelItemCount(), 2);
}

TEST_F(DirTreeTest, DeletingANodeReportsItAndEveryNodeBelowItAfterItsEntryIsGone) {
  TDirTree tree(machine.Machine());
  tree.LoadDrives();
  QTreeWidgetItem* drive = tree.topLevelItem(0);
  tree.expandItem(drive);  // Users (with a placeholder) and Windows
  std::vector<std::string> deleted;
  tree.OnDeleteItem = [&deleted](TDirTree& sender, QTreeWidgetItem* node) {
    // The entry is already gone when the handler runs, so the path is empty and only the item's
    // own text still tells which node it was.
    EXPECT_EQ(EntryOf(node), nullptr);
    EXPECT_EQ(sender.GetNodePath(node), "");
    deleted.push_back(node->text(0).toStdString());
  };
  delete drive;
  // A parent comes before its children, and the empty caption is the placeholder below Users,
  // which was never opened.
  EXPECT_EQ(deleted, (std::vector<std::string>{" (C:)", "Users", "", "Windows"}));

  deleted.clear();
  tree.ClearTree();
  EXPECT_EQ(deleted, std::vector<std::string>{" (D:)"});
}

TEST_F(DirTreeTest, NoNodeIsReportedWhileTheTreeIsDestroyed) {
  auto tree = std::make_unique<TDirTree>(machine.Machine());
  tree->LoadDrives();
  int deletions = 0;
  // The handler is still attached when the tree goes, so a count of zero shows that destruction
  // itself stays silent.
  tree->OnDeleteItem = [&deletions](TDirTree&, QTreeWidgetItem*) { ++deletions; };
  tree.reset();
  EXPECT_EQ(deletions, 0);
}

TEST_F(DirTreeTest, TheChangeLockHoldsBackSelectionReportsUntilItsLastRelease) {
  TDirTree tree(machine.Machine());
  std::vector<QTreeWidgetItem*> reports;
  tree.OnChange = [&reports](TDirTree&, QTreeWidgetItem* node) { reports.push_back(node); };
  tree.LoadDrives();
  EXPECT_TRUE(reports.empty());

  QTreeWidgetItem* drive_c = tree.topLevelItem(0);
  QTreeWidgetItem* drive_d = tree.topLevelItem(1);
  tree.setCurrentItem(drive_c);
  EXPECT_EQ(reports, std::vector<QTreeWidgetItem*>{drive_c});

  // The lock nests: two holds need two releases, and the first release must not report yet.
  tree.BeginChangeLock();
  tree.BeginChangeLock();
  tree.setCurrentItem(drive_d);
  tree.EndChangeLock();
  EXPECT_EQ(reports.size(), 1u);
  tree.EndChangeLock();
  EXPECT_EQ(reports, (std::vector<QTreeWidgetItem*>{drive_c, drive_d}));

  // An unbalanced release never leaves the lock positive.
  tree.EndChangeLock();
  EXPECT_EQ(tree.ChangeLockCount(), 0);
  // The surplus release still reports the current node a third time, though the count stays at
  // zero.
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(DirTreeTest, RebuildsHoldTheLockAndSuspendPaintingWhileTheyRun) {
  TDirTree tree(machine.Machine());
  tree.LoadDrives();
  std::vector<bool> updatesEnabled;
  std::vector<std::int32_t> locks;
  tree.OnAddDir = [&](TDirTree& sender, const std::string&, bool&) {
    updatesEnabled.push_back(sender.updatesEnabled());
    locks.push_back(sender.ChangeLockCount());
  };
  tree.LoadDrives();
  tree.expandItem(tree.topLevelItem(0));
  // Without this check the loop below would pass on an empty list if the handler were never
  // called.
  ASSERT_FALSE(updatesEnabled.empty());
  for (std::size_t index = 0; index < updatesEnabled.size(); ++index) {
    EXPECT_FALSE(updatesEnabled[index]) << index;
  }
  // The lock counts downwards, so a held lock is negative; the first entry was recorded by
  // LoadDrives.
  EXPECT_LT(locks.front(), 0);
  EXPECT_TRUE(tree.updatesEnabled());
  EXPECT_EQ(tree.ChangeLockCount(), 0);
}

}  // namespace
