/*
 * Checks that a folder's children are read before its open row is painted, however the node is
 * opened. The fixture shows a real widget with C expanded and Users selected but unread, and a
 * delegate notes the caption of each row as it is drawn. Grabbing the viewport paints at once,
 * ahead of pending events, so a late read would leave the placeholder's empty caption in that
 * list. The list must be cleared just before the step under test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <functional>
#include <string>
#include <vector>

#include "dirtree/DirTree.h"
#include "tests/support/DirTreeMachine.h"

namespace {

using dirtree::TDirTree;
using test_support::ChildCaptions;
using test_support::DirTreeMachine;
using test_support::HasPlaceholderOnly;

// Remembers the caption of every row it paints.
class PaintedRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Notes the row's text and then lets the base class draw it, so the display is unchanged. A
  // placeholder shows up as an empty string.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    captions.push_back(index.data(Qt::DisplayRole).toString().toStdString());
    QStyledItemDelegate::paint(painter, option, index);
  }

  // Mutable because Qt declares paint as const.
  mutable std::vector<std::string> captions;
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint position) {
  // The last button argument is the state after the event: still held for a press, none for a
  // release.
  QMouseEvent event(type, QPointF(position), QPointF(target->mapToGlobal(position)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

void SendKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// Public, so that the ways of opening a node below can reach the tree.
class ExpansionTest : public ::testing::Test {
 public:
  ExpansionTest() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM");
    machine.fileSystem.AddFolder("C:\\Users\\Public\\Documents");
    machine.fileSystem.AddFolder("C:\\Users\\Shared");
    machine.fileSystem.AddFolder("C:\\Windows");
    // Set before the tree is shown, so no row is painted by the default delegate.
    tree.setItemDelegate(&painted);
    tree.resize(400, 300);
    tree.show();
    tree.LoadDrives();
    drive = tree.topLevelItem(0);
    tree.expandItem(drive);
    users = drive->child(0);
    tree.setCurrentItem(users);
    // Lets outstanding layout and paint events run now, then forgets their captions, so they can't
    // be mistaken for rows of the test.
    QApplication::processEvents();
    painted.captions.clear();
  }

  // Paints the tree as the screen would show it now, before any pending event runs.
  void Paint() { tree.viewport()->grab(); }

  // The point of the expand button of a row: in the indentation, left of the row's text.
  QPoint ExpandButtonOf(QTreeWidgetItem* node) {
    const QRect row = tree.visualItemRect(node);
    // Half an indentation left of the text: a row starting at 40 with an indentation of 20 gives x
    // = 30.
    return QPoint(row.left() - tree.indentation() / 2, row.center().y());
  }

  DirTreeMachine machine;
  TDirTree tree{machine.Machine()};
  PaintedRows painted;
  QTreeWidgetItem* drive = nullptr;
  QTreeWidgetItem* users = nullptr;
};

TEST_F(ExpansionTest, EveryWayOfOpeningANodeReadsItBeforeItIsPainted) {
  struct Way {
    const char* name;
    std::function<void(ExpansionTest&)> open;
  };
  const Way ways[] = {
      {"click on the expand button",
       [](ExpansionTest& test) {
         const QPoint button = test.ExpandButtonOf(test.users);
         SendMouse(test.tree.viewport(), QEvent::MouseButtonPress, button);
         SendMouse(test.tree.viewport(), QEvent::MouseButtonRelease, button);
       }},
      {"double click",
       [](ExpansionTest& test) {
         const QPoint centre = test.tree.visualItemRect(test.users).center();
         SendMouse(test.tree.viewport(), QEvent::MouseButtonPress, centre);
         SendMouse(test.tree.viewport(), QEvent::MouseButtonRelease, centre);
         // Qt delivers the second press of a double click as this event, so a full press and
         // release must come before it.
         SendMouse(test.tree.viewport(), QEvent::MouseButtonDblClick, centre);
         SendMouse(test.tree.viewport(), QEvent::MouseButtonRelease, centre);
       }},
      {"right arrow", [](ExpansionTest& test) { SendKey(&test.tree, Qt::Key_Right); }},
      {"plus", [](ExpansionTest& test) { SendKey(&test.tree, Qt::Key_Plus); }},
      {"asterisk", [](ExpansionTest& test) { SendKey(&test.tree, Qt::Key_Asterisk); }},
      {"expandItem", [](ExpansionTest& test) { test.tree.expandItem(test.users); }},
      {"setExpanded", [](ExpansionTest& test) { test.users->setExpanded(true); }},
      {"scrolling to a child",
       [](ExpansionTest& test) {
         // Opening an ancestor to show a node goes through the same path.
         test.tree.collapseItem(test.drive);
         // Showing Users makes the view reopen its collapsed parent. Collapsing did not reset the
         // drive, so the item pointer is still good.
         test.tree.scrollToItem(test.users);
         test.tree.expandItem(test.users);
       }},
  };
  for (const Way& way : ways) {
    // Brings back an unread Users for each way. The reset deletes the old children, so the pointer
    // has to be fetched again before it is used.
    tree.ResetNode(drive);
    tree.expandItem(drive);
    users = drive->child(0);
    tree.setCurrentItem(users);
    // If Users were already read here, the checks below would pass without the way having done
    // anything.
    ASSERT_TRUE(HasPlaceholderOnly(users)) << way.name;
    // Settles the layout before the click positions are computed; its captions are then discarded.
    Paint();
    painted.captions.clear();

    way.open(*this);
    Paint();

    EXPECT_TRUE(users->isExpanded()) << way.name;
    EXPECT_TRUE(tree.IsNodeRead(users)) << way.name;
    EXPECT_EQ(ChildCaptions(users), (std::vector<std::string>{"Public", "Shared"})) << way.name;
    // Only one level may be read. This matters most for the asterisk, with which Qt would
    // otherwise open the whole branch.
    EXPECT_TRUE(HasPlaceholderOnly(users->child(0))) << way.name;
    EXPECT_NE(std::find(painted.captions.begin(), painted.captions.end(), "Public"),
              painted.captions.end())
        << way.name;
    // A caption of "" would mean that the placeholder was drawn before the real children replaced
    // it.
    EXPECT_EQ(std::find(painted.captions.begin(), painted.captions.end(), ""),
              painted.captions.end())
        << way.name;
  }
}

TEST_F(ExpansionTest, ReadingShowsTheHourglassAndGivesTheCursorBack) {
  std::vector<Qt::CursorShape> shapes;
  // Runs in the middle of a read, once for a folder about to be added. A missing override cursor
  // is recorded as an arrow, so that it fails the comparison below.
  tree.OnAddDir = [&shapes](TDirTree&, const std::string&, bool&) {
    const QCursor* cursor = QApplication::overrideCursor();
    shapes.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
  };
  tree.expandItem(users);
  ASSERT_FALSE(shapes.empty());
  for (const Qt::CursorShape shape : shapes) {
    EXPECT_EQ(shape, Qt::WaitCursor);
  }
  // No override may be left behind, or the whole application would go on showing the hourglass.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExpansionTest, AResetNodeClosesSoThatItsPlaceholderIsNeverShown) {
  tree.expandItem(users);
  // Draws the opened node first, so that the later paint has to reflect a real change from open to
  // closed.
  Paint();
  tree.ResetNode(users);
  // Cleared after the reset, so that only rows drawn in the new state are searched for the
  // placeholder.
  painted.captions.clear();
  Paint();
  EXPECT_FALSE(users->isExpanded());
  EXPECT_TRUE(HasPlaceholderOnly(users));
  EXPECT_EQ(std::find(painted.captions.begin(), painted.captions.end(), ""),
            painted.captions.end());
}

}  // namespace
