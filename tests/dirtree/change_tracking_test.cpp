#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "dirtree/DirTree.h"
#include "dirtree/MainWindowSetting.h"
#include "tests/support/DirTreeMachine.h"

namespace {

using namespace dirtree;  // TDirTree and the members of TDirType and TDriveType
using test_support::Caption;
using test_support::ChildCaptions;
using test_support::DirTreeMachine;
using test_support::HasPlaceholderOnly;
using test_support::TopLevelPaths;

void ClickOn(TDirTree& tree, QTreeWidgetItem* node) {
  const QPoint centre = tree.visualItemRect(node).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(
        type, QPointF(centre), QPointF(tree.viewport()->mapToGlobal(centre)), Qt::LeftButton,
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &event);
  }
}

class ChangeTrackingTest : public ::testing::Test {
 protected:
  ChangeTrackingTest() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM", 1);
    machine.fileSystem.AddFolder("C:\\Windows");
    machine.fileSystem.AddDrive('D', platform::DriveFixed, "DATA", 100);
    machine.fileSystem.AddFolder("D:\\A");
    machine.fileSystem.AddFolder("D:\\B\\Inner");
    machine.fileSystem.AddDrive('G', platform::DriveFixed, "BACKUP", 700);
    machine.fileSystem.AddFolder("G:\\Old");
  }

  // Loads the tree with the drive kinds given; C:\ ends selected.
  void Load(TDriveTypes driveTypes = AllDriveTypes) {
    tree.BeginLoading();
    tree.SetDriveTypes(driveTypes);
    tree.SetInitialDirectory("C:\\");
    tree.Loaded();
    tree.OnChange = [this](TDirTree&, QTreeWidgetItem* node) { reports.push_back(node); };
  }

  DirTreeMachine machine;
  TDirTree tree{machine.Machine()};
  std::vector<QTreeWidgetItem*> reports;
};

TEST_F(ChangeTrackingTest, EverySelectionIsRememberedForItsDrive) {
  Load();
  tree.SelectPath("d:\\b\\inner");
  tree.SelectPath("G:\\");
  EXPECT_EQ(tree.LastPaths()['D' - 'A'], "D:\\B\\Inner\\");
  EXPECT_EQ(tree.LastPaths()['G' - 'A'], "G:\\");
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ChangeTrackingTest, AChangedMediumMakesTheDriveNodeTheReportedSelection) {
  Load();
  tree.SelectPath("D:\\A");
  QTreeWidgetItem* drive = tree.FindNode("D:\\");
  QTreeWidgetItem* sibling = tree.FindNode("D:\\B\\");
  machine.fileSystem.ChangeMedium('D', 200, "NEW");
  machine.fileSystem.AddFolder("D:\\Fresh");
  reports.clear();

  tree.setCurrentItem(sibling);
  // The view still uses the node it selects while it reports it: the drive is read afresh once
  // the view is done, in the next turn of the event loop.
  EXPECT_TRUE(reports.empty());
  QApplication::processEvents();

  EXPECT_EQ(reports, std::vector<QTreeWidgetItem*>{drive});
  EXPECT_EQ(tree.currentItem(), drive);
  EXPECT_EQ(Caption(drive), "NEW (D:)");
  EXPECT_EQ(tree.Serials()['D' - 'A'], 200);
  EXPECT_EQ(tree.LastPaths()['D' - 'A'], "D:\\");
  EXPECT_FALSE(tree.IsNodeRead(drive));
  EXPECT_TRUE(HasPlaceholderOnly(drive));
  EXPECT_EQ(tree.ChangeLockCount(), 0);
  tree.expandItem(drive);
  EXPECT_EQ(ChildCaptions(drive), std::vector<std::string>{"Fresh"});
}

// A removable drive's node is made without reading its medium, so its serial is unknown. Its
// first selection reads the drive afresh, unless the drive was opened first: its folders then
// come from the medium it holds, and selecting one of them keeps it.
TEST_F(ChangeTrackingTest, ARemovableDriveIsReadAfreshWhenFirstSelectedUnlessItWasOpened) {
  machine.fileSystem.AddDrive('E', platform::DriveRemovable, "STICK", 500);
  machine.fileSystem.AddFolder("E:\\Photos");
  machine.fileSystem.AddDrive('F', platform::DriveRemovable, "CARD", 600);
  machine.fileSystem.AddFolder("F:\\DCIM");
  machine.shell.SetDriveDisplayName("E:\\", "STICK (E:)");
  machine.shell.SetDriveDisplayName("F:\\", "CARD (F:)");
  Load();
  QTreeWidgetItem* stick = tree.FindNode("E:\\");
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(tree.Serials()['E' - 'A'], 0);
  tree.setCurrentItem(stick);
  EXPECT_EQ(reports, std::vector<QTreeWidgetItem*>{stick});
  EXPECT_EQ(tree.Serials()['E' - 'A'], 500);
  EXPECT_EQ(Caption(stick), "STICK (E:)");
  EXPECT_TRUE(HasPlaceholderOnly(stick));

  QTreeWidgetItem* card = tree.FindNode("F:\\");
  tree.expandItem(card);
  QTreeWidgetItem* dcim = tree.FindNode("F:\\DCIM\\");
  ASSERT_NE(dcim, nullptr);
  reports.clear();
  tree.setCurrentItem(dcim);
  EXPECT_EQ(reports, std::vector<QTreeWidgetItem*>{dcim});
  EXPECT_EQ(tree.GetSelectedPath(), "F:\\DCIM\\");
}

TEST_F(ChangeTrackingTest, AClickIsReportedOnlyWhileTheMediumIsUnchanged) {
  Load();
  tree.resize(400, 300);
  tree.show();
  tree.SelectPath("D:\\A");
  QTreeWidgetItem* folder = tree.currentItem();
  int clicks = 0;
  tree.OnClick = [&clicks](TDirTree&) { ++clicks; };
  reports.clear();

  ClickOn(tree, folder);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(reports.empty());

  machine.fileSystem.ChangeMedium('D', 300);
  ClickOn(tree, folder);
  QApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  QTreeWidgetItem* drive = tree.FindNode("D:\\");
  EXPECT_EQ(reports, std::vector<QTreeWidgetItem*>{drive});
  EXPECT_EQ(tree.currentItem(), drive);
}

TEST_F(ChangeTrackingTest, ADriveThatAppearsIsAddedAtItsLetterWhenItsKindIsWanted) {
  struct Case {
    TDriveTypes driveTypes;
    std::vector<std::string> drives;
  };
  const Case cases[] = {
      {AllDriveTypes, {"C:\\", "D:\\", "E:\\", "G:\\"}},
      {MainWindowDriveTypes, {"C:\\", "D:\\", "G:\\"}},
  };
  for (const Case& test : cases) {
    machine.fileSystem.RemoveDrive('E');
    TDirTree changing(machine.Machine());
    changing.SetDriveTypes(test.driveTypes);
    changing.Loaded();
    std::vector<std::string> reported;
    changing.OnChange = [&reported](TDirTree& sender, QTreeWidgetItem*) {
      reported.push_back(sender.GetSelectedPath());
    };
    machine.fileSystem.AddDrive('E', platform::DriveRemovable, "STICK");
    machine.fileSystem.ResetAccessCounts();

    machine.devices.Fire();

    EXPECT_EQ(TopLevelPaths(changing), test.drives);
    // One report per change, naming the selection, which stays where it was.
    EXPECT_EQ(reported, std::vector<std::string>{"C:\\"});
    EXPECT_EQ(changing.ChangeLockCount(), 0);
    EXPECT_EQ(machine.fileSystem.AccessCount('E'), 0);
  }
}

TEST_F(ChangeTrackingTest, ADriveThatLeavesTakesItsNodesAndGivesTheSelectionToItsNeighbour) {
  Load();
  tree.SelectPath("G:\\Old");
  machine.fileSystem.RemoveDrive('G');
  reports.clear();
  machine.devices.Fire();
  EXPECT_EQ(TopLevelPaths(tree), (std::vector<std::string>{"C:\\", "D:\\"}));
  EXPECT_EQ(tree.GetSelectedPath(), "D:\\");
  EXPECT_EQ(reports, std::vector<QTreeWidgetItem*>{tree.FindNode("D:\\")});

  tree.SelectPath("C:\\Windows");
  machine.fileSystem.RemoveDrive('C');
  machine.devices.Fire();
  EXPECT_EQ(tree.GetSelectedPath(), "D:\\");
}

// Without a drive added or removed, every shown drive whose medium changed is read afresh, while
// the letters above them that have no drive are passed over.
TEST_F(ChangeTrackingTest, ADeviceChangeWithoutNewDrivesReadsChangedMediaAfresh) {
  Load();
  tree.expandItem(tree.FindNode("D:\\"));
  tree.expandItem(tree.FindNode("G:\\"));
  tree.SelectPath("C:\\Windows");
  machine.fileSystem.ChangeMedium('D', 101, "OTHER");
  machine.fileSystem.ChangeMedium('G', 701, "SPARE");
  reports.clear();

  machine.devices.Fire();

  QTreeWidgetItem* drive = tree.FindNode("D:\\");
  EXPECT_EQ(Caption(drive), "OTHER (D:)");
  EXPECT_FALSE(tree.IsNodeRead(drive));
  EXPECT_EQ(Caption(tree.FindNode("G:\\")), "SPARE (G:)");
  EXPECT_EQ(tree.Serials()['G' - 'A'], 701);
  EXPECT_EQ(reports, std::vector<QTreeWidgetItem*>{tree.FindNode("C:\\WINDOWS\\")});
  EXPECT_EQ(tree.ChangeLockCount(), 0);
}

TEST_F(ChangeTrackingTest, DriveChangesAreFollowedFromLoadingUntilTheTreeGoes) {
  {
    TDirTree following(machine.Machine());
    EXPECT_FALSE(machine.devices.HasHandler());
    following.Loaded();
    EXPECT_TRUE(machine.devices.HasHandler());
  }
  EXPECT_FALSE(machine.devices.HasHandler());
}

}  // namespace
