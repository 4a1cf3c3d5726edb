#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QThread>
#include <memory>
#include <string>

#include "dirtree/DirTree.h"
#include "platform/TextEncoding.h"
#include "platform/linux/NameMapping.h"
#include "tests/support/DirTreeMachine.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/EntryTexts.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/StatusBar.h"

// Names built to mislead, drawn by the real widgets: each must look exactly like the same widget
// showing the visible form of the name, and two different stand-ins must not look alike.
namespace {

std::string Utf8(char32_t code) {
  std::string text;
  platform::AppendUtf8(text, code);
  return text;
}

const std::string RightToLeftOverride = Utf8(0x202E);
const std::string ZeroWidthJoiner = Utf8(0x200D);

std::string Mapped(const std::string& unixName) {
  return platform::linux_fs::UnixNameToDos(unixName);
}

QImage ListImage(const std::string& path, int width = 500) {
  ui::ResultListModel results(nullptr);
  ui::CheckListBox list(nullptr);
  list.setModel(&results);
  list.resize(width, 60);
  results.Append(path, true);
  list.show();
  return list.viewport()->grab().toImage();
}

void ProcessEventsFor(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QApplication::processEvents();
    QThread::msleep(1);
  }
}

QImage StatusBarImage(const std::string& text, bool isPath) {
  ui::StatusBar bar(nullptr);
  bar.resize(500, bar.sizeHint().height());
  bar.show();
  if (isPath) {
    bar.SetPath(text);
  } else {
    bar.SetText(text);
  }
  ProcessEventsFor(40);
  return bar.grab().toImage();
}

QImage TreeImage(const std::string& folderName) {
  test_support::DirTreeMachine machine;
  machine.fileSystem.AddDrive('C', platform::DriveFixed);
  machine.fileSystem.AddFolder("C:\\" + folderName);
  dirtree::TDirTree tree(machine.Machine(), nullptr);
  tree.resize(300, 120);
  tree.show();
  tree.SelectPath("C:\\" + folderName + "\\");
  tree.clearSelection();
  tree.setCurrentItem(nullptr);
  ProcessEventsFor(10);
  return tree.viewport()->grab().toImage();
}

struct HostileName {
  const char* what;
  std::string name;
  std::string visible;
};

const HostileName HostileNames[] = {
    {"right-to-left override", "rlo" + RightToLeftOverride + "txt.exe", "rlo‹U+202E›txt.exe"},
    {"zero-width joiner", "a" + ZeroWidthJoiner + "b.db", "a‹U+200D›b.db"},
    {"mapped colon", Mapped("colon:name.txt"), "colon‹:›name.txt"},
    {"mapped control character", Mapped("bell\x07.db"), "bell‹0x07›.db"},
};

TEST(HostileNamesTest, TheListTheStatusBarAndTheTreeDrawTheVisibleForm) {
  for (const HostileName& hostile : HostileNames) {
    SCOPED_TRACE(hostile.what);
    const std::string path = "C:\\dossier\\" + hostile.name;
    const std::string visible = "C:\\dossier\\" + hostile.visible;
    EXPECT_EQ(ListImage(path), ListImage(visible));
    EXPECT_EQ(StatusBarImage(path, true), StatusBarImage(visible, false));
    EXPECT_EQ(TreeImage(hostile.name), TreeImage(hostile.visible));
  }
}

TEST(HostileNamesTest, EachMappedCharacterLooksDifferent) {
  const QImage colon = ListImage("C:\\" + Mapped("a:b"));
  for (const char* other : {"a?b", "a*b", "a|b", "a<b", "a>b", "a\"b", "a\\b", "a\x01b"}) {
    EXPECT_NE(ListImage("C:\\" + Mapped(other)), colon) << other;
  }
}

// A right-to-left folder name cannot carry the backslashes and the other names along.
TEST(HostileNamesTest, ARightToLeftFolderStaysBetweenItsBackslashes) {
  const std::string hebrew = Utf8(0x05D0) + Utf8(0x05D1) + Utf8(0x05D2);
  const QString shown = ui::EntryDescription("C:\\" + hebrew + "\\2024\\Thumbs.db", std::nullopt);
  const QString isolate = QChar(0x2068);
  const QString pop = QChar(0x2069);
  EXPECT_EQ(shown, isolate + "C:" + pop + "\\" + isolate + QString::fromStdString(hebrew) + pop +
                       "\\" + isolate + "2024" + pop + "\\" + isolate + "Thumbs.db" + pop);
}

class LongEntryTest : public testing::Test {
 protected:
  LongEntryTest() : results(nullptr), list(nullptr) {
    list.setModel(&results);
    list.resize(400, 60);
    list.show();
  }
  ui::ResultListModel results;
  ui::CheckListBox list;
};

// Shortened in the middle, the drive and the file name stay in view; the tooltip and the
// description hold the whole path.
TEST_F(LongEntryTest, ALongPathLosesFoldersFromItsMiddleAndKeepsItsFileName) {
  std::string path = "C:\\racine";
  for (int folder = 0; folder < 60; ++folder) {
    path += "\\dossier" + std::to_string(folder);
  }
  path += "\\Thumbs.db";
  results.Append(path, true);

  const QString shown = list.ShownText(0);
  EXPECT_TRUE(shown.startsWith("C:\\racine\\")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("\\dossier59\\Thumbs.db")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("\\…\\")) << shown.toStdString();
  EXPECT_LE(list.fontMetrics().horizontalAdvance(shown), list.viewport()->width());
  EXPECT_EQ(ListImage(path, list.width()), ListImage(shown.toStdString(), list.width()));
  const QString toolTip = list.model()->index(0, 0).data(Qt::ToolTipRole).toString();
  EXPECT_EQ(toolTip.split('\n').join(""), QString::fromStdString(path));
  EXPECT_GT(toolTip.count('\n'), 1);
}

TEST_F(LongEntryTest, AFileNameTooLongForTheListIsShortenedInItsOwnMiddle) {
  const std::string name = std::string(250, 'n') + ".db";
  results.Append("C:\\a\\" + name, true);

  const QString shown = list.ShownText(0);
  EXPECT_TRUE(shown.startsWith("…\\nnn")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("nnn.db")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("n…n")) << shown.toStdString();
  EXPECT_LE(list.fontMetrics().horizontalAdvance(shown), list.viewport()->width());
}

TEST_F(LongEntryTest, AShortPathIsShownWhole) {
  results.Append("C:\\a\\Thumbs.db", true);
  EXPECT_EQ(list.ShownText(0), "C:\\a\\Thumbs.db");
}

}  // namespace
