#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <optional>
#include <string>
#include <vector>

#include "dirtree/DirTree.h"
#include "tests/support/DirTreeMachine.h"

namespace {

using namespace dirtree;  // TDirTree and the members of TShiftStateMember
using test_support::DirTreeMachine;

// Files below /srv/data are on drive C, in C:\DATA; no drive holds any other.
std::optional<std::string> DosPathOf(const std::string& localPath) {
  // The closing slash is part of the prefix, so a sibling such as /srv/database/x does not match.
  // "/srv/data/sub/a.jpg" leaves "sub/a.jpg" and becomes "C:\Data\sub\a.jpg".
  const std::string prefix = "/srv/data/";
  if (localPath.compare(0, prefix.size(), prefix) != 0) {
    return std::nullopt;
  }
  std::string dosPath = "C:\\Data\\" + localPath.substr(prefix.size());
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  return dosPath;
}

// Holds copies of the handler's arguments, because the strings and lists arrive by reference and
// are compared after the event is over.
struct Drop {
  int x = 0;
  int y = 0;
  std::string dropDir;
  std::vector<std::string> dropFiles;
  TShiftState shift;
};

class DroppedFilesTest : public ::testing::Test {
 protected:
  DroppedFilesTest() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed);
    machine.fileSystem.AddFolder("C:\\Data");
    machine.fileSystem.AddFolder("C:\\Users");
  }

  // A shown tree with C:\DATA\ selected, accepting drops; every reported drop is kept.
  void SetUpTree(TDirTree& tree) {
    // Size and visibility come first, since the rows need a laid-out viewport before a drop point
    // can be computed from them.
    tree.resize(400, 300);
    tree.show();
    // Nothing in these tests calls LoadDrives; the nodes come from this call and the selection
    // that follows.
    tree.Loaded();
    tree.SelectPath("C:\\Data");
    tree.SetAcceptDropFiles(true);
    tree.OnDropFiles = [this](TDirTree&, int x, int y, const std::string& dropDir,
                              const std::vector<std::string>& dropFiles, TShiftState shift) {
      drops.push_back({x, y, dropDir, dropFiles, shift});
    };
  }

  TDirTree::Machine MachineWithDrives() {
    TDirTree::Machine withDrives = machine.Machine();
    // Replaces only the path conversion; drives and folders still come from the simulated machine.
    withDrives.toDosPath = DosPathOf;
    return withDrives;
  }

  // Drags the files in and drops them, as Qt delivers a drag: a drop reaches the widget that
  // accepted the drag's entry. The tree may be switched off between the two.
  static void DropOn(TDirTree& tree, QPoint point, const QList<QUrl>& urls,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool acceptOnDrop = true) {
    // The events keep just a pointer to this data, so it has to outlive both of them.
    QMimeData mimeData;
    mimeData.setUrls(urls);
    QDragEnterEvent enter(point, Qt::CopyAction, &mimeData, Qt::LeftButton, modifiers);
    // An item view receives drags on its viewport, not on the outer widget. sendEvent returns
    // after the handler has run, so the reports can be checked at once.
    QApplication::sendEvent(tree.viewport(), &enter);
    tree.SetAcceptDropFiles(acceptOnDrop);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &mimeData, Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree.viewport(), &drop);
  }

  // The node must already have been read, because FindNode does not load folders; its case-blind
  // comparison lets the tests write paths in capitals.
  static QPoint PointOn(TDirTree& tree, const std::string& path) {
    return tree.visualItemRect(tree.FindNode(path)).center();
  }

  DirTreeMachine machine;
  std::vector<Drop> drops;
};

TEST_F(DroppedFilesTest, ThreeFilesDroppedWithCtrlAreReportedOnceWithTheirFolder) {
  TDirTree tree(MachineWithDrives());
  SetUpTree(tree);
  const QPoint point = PointOn(tree, "C:\\DATA\\");

  DropOn(tree, point,
         {QUrl::fromLocalFile("/srv/data/b.txt"), QUrl::fromLocalFile("/srv/data/sub/a.jpg"),
          QUrl::fromLocalFile("/tmp/c d.txt")},
         Qt::ControlModifier);

  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].x, point.x());
  EXPECT_EQ(drops[0].y, point.y());
  EXPECT_EQ(drops[0].dropDir, "C:\\Data\\");
  // /tmp has no drive, so the third file keeps its local path instead of being dropped from the
  // list. The order of the drag is kept.
  const std::vector<std::string> names{"C:\\Data\\b.txt", "C:\\Data\\sub\\a.jpg", "/tmp/c d.txt"};
  EXPECT_EQ(drops[0].dropFiles, names);
  EXPECT_EQ(drops[0].shift, TShiftState{ssCtrl});
  // The tree still returns the same names once the event is over.
  EXPECT_EQ(tree.DroppedFiles(), names);
}

TEST_F(DroppedFilesTest, TheModifierKeysHeldAreReported) {
  TDirTree tree(MachineWithDrives());
  SetUpTree(tree);
  struct Case {
    Qt::KeyboardModifiers modifiers;
    TShiftState shift;
  };
  // The Meta key has no counterpart in the expected sets: the last row holds three keys but
  // reports two.
  const Case cases[] = {
      {Qt::NoModifier, TShiftState{}},
      {Qt::ShiftModifier | Qt::AltModifier, TShiftState{ssShift, ssAlt}},
      {Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier, TShiftState{ssShift, ssCtrl}},
  };
  for (const Case& test : cases) {
    drops.clear();
    DropOn(tree, PointOn(tree, "C:\\USERS\\"), {QUrl::fromLocalFile("/srv/data/x")},
           test.modifiers);
    ASSERT_EQ(drops.size(), 1u);
    // C:\Data is the selected node, so this shows that the folder comes from the node under the
    // pointer and not from the selection.
    EXPECT_EQ(drops[0].dropDir, "C:\\Users\\");
    EXPECT_EQ(drops[0].shift, test.shift) << int(test.shift.Bits());
  }
}

TEST_F(DroppedFilesTest, NothingIsReportedWhenOffOutsideEveryNodeOrWithoutNames) {
  TDirTree tree(MachineWithDrives());
  SetUpTree(tree);
  const QPoint onData = PointOn(tree, "C:\\DATA\\");
  // Two pixels above the lower edge of the viewport, far below the few rows this machine produces.
  const QPoint belowEveryNode(onData.x(), tree.viewport()->height() - 2);
  const QList<QUrl> files{QUrl::fromLocalFile("/srv/data/a.txt")};
  struct Case {
    const char* name;
    bool acceptOnDrop;
    QPoint point;
    QList<QUrl> urls;
  };
  const Case cases[] = {
      {.name = "switched off once the drag entered",
       .acceptOnDrop = false,
       .point = onData,
       .urls = files},
      {.name = "outside every node", .acceptOnDrop = true, .point = belowEveryNode, .urls = files},
      {.name = "no local file",
       .acceptOnDrop = true,
       .point = onData,
       .urls = {QUrl("https://example.org/a.txt")}},
      {.name = "no name at all", .acceptOnDrop = true, .point = onData, .urls = {}},
  };
  for (const Case& test : cases) {
    DropOn(tree, test.point, test.urls, Qt::NoModifier, test.acceptOnDrop);
    EXPECT_TRUE(drops.empty()) << test.name;
  }
  // The same tree and handler do report an ordinary drop, so the silence above was not due to a
  // broken set-up.
  DropOn(tree, onData, files);
  EXPECT_EQ(drops.size(), 1u);
}

TEST_F(DroppedFilesTest, OnlyFileDragsAreWelcomeAndOnlyWhileSwitchedOn) {
  TDirTree tree(MachineWithDrives());
  SetUpTree(tree);
  const auto entered = [&tree](const QList<QUrl>& urls) {
    QMimeData mimeData;
    mimeData.setUrls(urls);
    QDragEnterEvent event(PointOn(tree, "C:\\DATA\\"), Qt::CopyAction, &mimeData, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &event);
    // Qt offers further events of a drag only to a widget that accepted its entry, so this flag
    // decides whether a drop can follow.
    return event.isAccepted();
  };
  const QList<QUrl> files{QUrl::fromLocalFile("/tmp/a.txt")};
  EXPECT_TRUE(tree.viewport()->acceptDrops());
  EXPECT_TRUE(entered(files));
  // A web address is a URL as well, but it names no local file, so having URLs is not enough to be
  // let in.
  EXPECT_FALSE(entered({QUrl("https://example.org/")}));
  tree.SetAcceptDropFiles(false);
  EXPECT_FALSE(tree.viewport()->acceptDrops());
  EXPECT_FALSE(entered(files));
}

// Qt may give the tree a new native window (here by moving it into another window); its nodes,
// its selection and its drop acceptance are the widget's and stay as they were.
TEST_F(DroppedFilesTest, ANewNativeWindowKeepsTheNodesTheSelectionAndDropAcceptance) {
  QWidget first;
  QWidget second;
  // Owned by its Qt parent, first this window and later the second, so the test must not delete
  // it.
  auto* tree = new TDirTree(MachineWithDrives(), &first);
  first.resize(400, 300);
  first.show();
  // Asking for the identifier forces a native window into being, which gives the move below
  // something to replace.
  tree->winId();
  SetUpTree(*tree);
  const int nodes = tree->topLevelItemCount();

  tree->setParent(&second);
  second.resize(400, 300);
  second.show();
  // Qt hides a widget when its parent changes, so it has to be shown again before rows have
  // positions to drop on.
  tree->show();

  EXPECT_EQ(tree->topLevelItemCount(), nodes);
  EXPECT_EQ(tree->GetSelectedPath(), "C:\\Data\\");
  EXPECT_TRUE(tree->AcceptDropFiles());
  EXPECT_TRUE(tree->viewport()->acceptDrops());
  DropOn(*tree, PointOn(*tree, "C:\\DATA\\"), {QUrl::fromLocalFile("/srv/data/a.txt")});
  EXPECT_EQ(drops.size(), 1u);
}

}  // namespace
