/*
 * Builds a directory tree over a fake machine with two drives and three shares, switches the share
 * overlay on and off, and reads back from the nodes which of them are marked. The fixture fills
 * the machine before the tree is loaded, since loading reads the current directory. The fake
 * shares also log each path they are asked about, so the tests check the questions as well as the
 * marks.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTreeWidgetItemIterator>
#include <string>
#include <vector>

#include "dirtree/DirTree.h"
#include "tests/support/DirTreeMachine.h"

namespace {

using dirtree::DirNode;
using dirtree::TDirTree;
using test_support::DirTreeMachine;

int OverlayOf(QTreeWidgetItem* node) {
  return DirNode::Of(node)->OverlayIndex();
}

// Icons are compared as drawn pixels, because QIcon has no equality operator.
QImage IconImage(QTreeWidgetItem* node) {
  return node->icon(0).pixmap(16, 16).toImage();
}

// Paths of the nodes that carry the share overlay, in tree order.
std::vector<std::string> SharedNodes(TDirTree& tree) {
  std::vector<std::string> shared;
  for (QTreeWidgetItemIterator item(&tree); *item != nullptr; ++item) {
    // An overlay index of -1 means that the node carries no overlay.
    if (OverlayOf(*item) != -1) {
      shared.push_back(tree.GetNodePath(*item));
    }
  }
  return shared;
}

class ShareOverlayTest : public ::testing::Test {
 protected:
  ShareOverlayTest() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed);
    machine.fileSystem.AddFolder("C:\\Public\\Music");
    machine.fileSystem.AddFolder("C:\\Users\\Shared\\Deep");
    machine.fileSystem.AddDrive('D', platform::DriveFixed);
    machine.fileSystem.AddFolder("D:\\Media");
    machine.shares.Share("C:\\Public");
    // Lower case and a trailing backslash here, neither on C:\Public above: both spellings must
    // match the folder as the tree names it.
    machine.shares.Share("c:\\users\\shared\\");
    machine.shares.Share("D:\\");
    tree.Loaded();  // reads C:\, the current directory
  }

  // The machine is declared before the tree because the tree's initializer uses it; it is also
  // destroyed after the tree.
  DirTreeMachine machine;
  TDirTree tree{machine.Machine()};
};

TEST_F(ShareOverlayTest, SwitchingOnMarksSharedFoldersAndDrivesAmongTheNodesRead) {
  tree.SelectPath("C:\\Users");
  const QImage plainIcon = IconImage(tree.FindNode("C:\\USERS\\"));
  // Drops the questions asked so far, so that the list checked below holds just those caused by
  // switching the overlay on.
  machine.shares.ClearQuestions();

  tree.SetShowShareOverlay(true);

  EXPECT_EQ(SharedNodes(tree),
            (std::vector<std::string>{"C:\\Public\\", "C:\\Users\\Shared\\", "D:\\"}));
  // Unread nodes hold only placeholders, which are not asked about: C:\PUBLIC\MUSIC\ waits.
  EXPECT_EQ(machine.shares.Questions(),
            (std::vector<std::string>{"C:\\", "C:\\Public\\", "C:\\Users\\", "C:\\Users\\Shared\\",
                                      "D:\\"}));
  QTreeWidgetItem* shared = tree.FindNode("C:\\USERS\\SHARED\\");
  EXPECT_NE(IconImage(shared), plainIcon);
  EXPECT_EQ(IconImage(tree.FindNode("C:\\USERS\\")), plainIcon);
}

TEST_F(ShareOverlayTest, NodesMadeWhileItIsOnAreMarkedAsTheyAreMade) {
  tree.SetShowShareOverlay(true);
  tree.SelectPath("D:\\Media");
  tree.SelectPath("C:\\Users\\Shared\\Deep");
  EXPECT_EQ(SharedNodes(tree),
            (std::vector<std::string>{"C:\\Public\\", "C:\\Users\\Shared\\", "D:\\"}));
  tree.Reload();  // every node is made again
  EXPECT_EQ(SharedNodes(tree),
            (std::vector<std::string>{"C:\\Public\\", "C:\\Users\\Shared\\", "D:\\"}));
}

TEST_F(ShareOverlayTest, SwitchingOffClearsEveryNodeAndItsIcon) {
  tree.SelectPath("C:\\Users\\Shared");
  QTreeWidgetItem* shared = tree.FindNode("C:\\USERS\\SHARED\\");
  const QImage plainIcon = IconImage(shared);
  tree.SetShowShareOverlay(true);
  tree.SetShowShareOverlay(false);
  EXPECT_TRUE(SharedNodes(tree).empty());
  // The node pointer was taken before both switches, so this relies on switching to change nodes
  // in place and not make them again.
  EXPECT_EQ(IconImage(shared), plainIcon);

  // Without anything to ask, no node is shared.
  machine.shares.ClearQuestions();
  // Built from the same fakes but without the shares, so an empty question log shows that this
  // tree reached them by no other way.
  TDirTree withoutShares(
      {machine.fileSystem, machine.shell, machine.locale, machine.process, machine.icons});
  withoutShares.SetShowShareOverlay(true);
  withoutShares.Loaded();
  EXPECT_TRUE(SharedNodes(withoutShares).empty());
  EXPECT_TRUE(machine.shares.Questions().empty());
}

}  // namespace
