#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>
#include <string>
#include <vector>

#include "dirtree/DirTree.h"
#include "dirtree/MainWindowSetting.h"
#include "tests/support/DirTreeMachine.h"

namespace {

using namespace dirtree;  // TDirTree and the members of TDirType and TDriveType
using platform::AttributeHidden;
using platform::AttributeSystem;
using test_support::Caption;
using test_support::DirTreeMachine;
using test_support::FakeFileSystem;
using test_support::TopLevelPaths;

// Deletes a folder and everything in it, as another program would.
void DeleteFolder(FakeFileSystem& fileSystem, char letter, const std::vector<std::string>& names) {
  auto medium = fileSystem.TakeMedium(letter);
  test_support::FakeEntry* folder = &medium->root;
  for (std::size_t index = 0; index + 1 < names.size(); ++index) {
    for (auto& child : folder->children) {
      if (child.name == names[index]) {
        folder = &child;
      }
    }
  }
  std::erase_if(folder->children, [&](const auto& child) { return child.name == names.back(); });
  fileSystem.InsertMedium(letter, std::move(*medium));
}

class PathSelectionTest : public ::testing::Test {
 protected:
  PathSelectionTest() {
    FakeFileSystem& fileSystem = machine.fileSystem;
    fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM");
    fileSystem.AddFolder("C:\\Windows\\System32");
    fileSystem.AddFolder("C:\\Data\\Config", AttributeHidden | AttributeSystem);
    fileSystem.AddFolder("C:\\Data\\Old");
    fileSystem.AddDrive('D', platform::DriveFixed, "DATA");
    fileSystem.AddFolder("D:\\Photos\\2024");
    fileSystem.AddFolder("D:\\Work");
    fileSystem.AddDrive('E', platform::DriveRemovable);
  }

  // The tree as the main window sets it up: C:\ selected when loading ends.
  void Load(TDirTree& tree) {
    ApplyMainWindowSetting(tree);
    tree.Loaded();
  }

  DirTreeMachine machine;
};

TEST_F(PathSelectionTest, SelectPathOpensTheTreeDownToTheFolderOrLeavesTheSelection) {
  struct Case {
    const char* path;
    const char* selected;  // the selection afterwards; D:\Photos\ was selected before
  };
  // Whatever case a path is typed in, the selection names each folder as the disk stores it.
  const Case cases[] = {
      {"c:\\windows", "C:\\Windows\\"},
      {"C:\\WINDOWS\\", "C:\\Windows\\"},
      {"C:\\Windows\\system32", "C:\\Windows\\System32\\"},
      {"d:", "D:\\"},
      {"D:\\Photos\\2024\\", "D:\\Photos\\2024\\"},
      // A path that does not exist stands for the root of the current directory's drive.
      {"D:\\Missing\\", "C:\\"},
      {"Q:\\Nowhere", "C:\\"},
      // Folders that exist but are not shown, or on a drive not shown: nothing is selected.
      {"C:\\Data\\Config\\", "D:\\Photos\\"},
      {"E:\\", "D:\\Photos\\"},
      {"?", "D:\\Photos\\"},
  };
  for (const Case& test : cases) {
    TDirTree tree(machine.Machine());
    Load(tree);
    tree.SelectPath("D:\\Photos");
    int reports = 0;
    tree.OnChange = [&reports](TDirTree&, QTreeWidgetItem*) { ++reports; };

    tree.SelectPath(test.path);

    EXPECT_EQ(tree.GetSelectedPath(), test.selected) << test.path;
    EXPECT_EQ(reports, std::string(test.selected) == "D:\\Photos\\" ? 0 : 1) << test.path;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << test.path;
    EXPECT_TRUE(tree.updatesEnabled()) << test.path;
  }
}

// Debian's Perl documentation holds both "Pod" and "pod": each is selected by its own name, with
// that name in its path, and "POD" names neither. A path typed in another case still finds a
// folder that has no twin, and a twin below it is found by its exact name.
TEST_F(PathSelectionTest, TwinFoldersThatDifferOnlyInCaseAreEachSelectedByTheirOwnName) {
  machine.fileSystem.AddFolder("C:\\perl\\Pod\\Upper");
  machine.fileSystem.AddFolder("C:\\perl\\pod\\lower");
  machine.fileSystem.AddFolder("C:\\perl\\pod\\Dup");
  machine.fileSystem.AddFolder("C:\\perl\\pod\\dUP");
  struct Case {
    const char* path;
    const char* selected;  // C:\ was selected before
  };
  const Case cases[] = {
      {"C:\\perl\\Pod", "C:\\perl\\Pod\\"},
      {"C:\\perl\\pod\\", "C:\\perl\\pod\\"},
      {"C:\\PERL\\Pod\\upper", "C:\\perl\\Pod\\Upper\\"},
      {"c:\\Perl\\pod\\Dup", "C:\\perl\\pod\\Dup\\"},
      {"C:\\perl\\pod\\dUP", "C:\\perl\\pod\\dUP\\"},
      {"C:\\perl\\POD", "C:\\"},
      {"C:\\perl\\pod\\DUP", "C:\\"},
  };
  for (const Case& test : cases) {
    TDirTree tree(machine.Machine());
    Load(tree);
    tree.SelectPath(test.path);
    EXPECT_EQ(tree.GetSelectedPath(), test.selected) << test.path;
    ASSERT_NE(tree.FindNode(test.selected), nullptr) << test.path;
    EXPECT_EQ(tree.FindNode(test.selected), tree.currentItem()) << test.path;
  }

  TDirTree tree(machine.Machine());
  Load(tree);
  tree.SelectPath("C:\\perl\\pod");
  EXPECT_EQ(test_support::ChildCaptions(tree.currentItem()),
            (std::vector<std::string>{"Dup", "dUP", "lower"}));
  tree.Reload();
  EXPECT_EQ(tree.GetSelectedPath(), "C:\\perl\\pod\\");
  EXPECT_EQ(tree.FindNode("C:\\PERL\\POD\\"), nullptr);
  EXPECT_NE(tree.FindNode("C:\\PERL\\Pod\\"), nullptr);
}

TEST_F(PathSelectionTest, SelectPathReadsTheFoldersAlongThePathAndNoOthers) {
  TDirTree tree(machine.Machine());
  Load(tree);
  machine.fileSystem.ResetAccessCounts();
  tree.SelectPath("c:\\windows\\system32");
  QTreeWidgetItem* system32 = tree.currentItem();
  ASSERT_NE(system32, nullptr);
  EXPECT_EQ(Caption(system32), "System32");
  EXPECT_TRUE(tree.IsNodeRead(system32));
  EXPECT_TRUE(tree.IsNodeRead(system32->parent()));
  EXPECT_TRUE(system32->parent()->isExpanded());
  EXPECT_FALSE(tree.IsNodeRead(tree.FindNode("C:\\DATA\\")));
  EXPECT_EQ(machine.fileSystem.AccessCount('D'), 0);
}

TEST_F(PathSelectionTest, AFolderThatIsNotShownLeavesItsParentRead) {
  TDirTree tree(machine.Machine());
  Load(tree);
  tree.SelectPath("C:\\Data\\Config");
  EXPECT_EQ(tree.GetSelectedPath(), "C:\\");
  QTreeWidgetItem* data = tree.FindNode("C:\\DATA\\");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(tree.IsNodeRead(data));
  EXPECT_EQ(test_support::ChildCaptions(data), std::vector<std::string>{"Old"});
}

TEST_F(PathSelectionTest, AnEmptyPathIsRefusedAndChangesNothing) {
  TDirTree tree(machine.Machine());
  Load(tree);
  tree.SelectPath("C:\\Windows");
  try {
    tree.SelectPath("");
    FAIL() << "an empty path was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Invalid Path Name");
  }
  EXPECT_EQ(tree.GetSelectedPath(), "C:\\Windows\\");
}

TEST_F(PathSelectionTest, LoadingEndsWithTheDrivesReadAndTheInitialFolderSelected) {
  TDirTree tree(machine.Machine());
  ApplyMainWindowSetting(tree);
  tree.SetInitialDirectory("C:\\Windows");
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(machine.fileSystem.AccessCount('C'), 0);
  EXPECT_FALSE(machine.devices.HasHandler());

  tree.Loaded();
  EXPECT_EQ(TopLevelPaths(tree), (std::vector<std::string>{"C:\\", "D:\\"}));
  EXPECT_EQ(tree.GetSelectedPath(), "C:\\Windows\\");
  EXPECT_TRUE(machine.devices.HasHandler());
}

TEST_F(PathSelectionTest, LoadingSelectsTheCurrentDirectoryWhenTheInitialFolderIsMissing) {
  machine.process.SetCurrentDirectory("d:\\photos");
  TDirTree tree(machine.Machine());
  tree.SetInitialDirectory("C:\\Gone");
  tree.Loaded();
  EXPECT_EQ(tree.GetSelectedPath(), "D:\\Photos\\");
}

TEST_F(PathSelectionTest, WithoutReadOnStartLoadingLeavesTheTreeEmpty) {
  TDirTree tree(machine.Machine());
  tree.SetReadOnStart(false);
  tree.Loaded();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(tree.GetSelectedPath(), "?");
}

class ReloadTest : public PathSelectionTest {
 protected:
  void SetUp() override {
    Load(tree);
    tree.OnChange = [this](TDirTree& sender, QTreeWidgetItem*) {
      reports.push_back(sender.GetSelectedPath());
    };
  }

  TDirTree tree{machine.Machine()};
  std::vector<std::string> reports;
};

TEST_F(ReloadTest, TheSelectedFolderIsSelectedAgainInTheRebuiltTree) {
  tree.SelectPath("D:\\Photos\\2024");
  machine.fileSystem.AddFolder("D:\\Photos\\2025");
  tree.Reload();
  EXPECT_EQ(tree.GetSelectedPath(), "D:\\Photos\\2024\\");
  EXPECT_EQ(test_support::ChildCaptions(tree.FindNode("D:\\PHOTOS\\")),
            (std::vector<std::string>{"2024", "2025"}));
}

TEST_F(ReloadTest, ADeletedFolderGivesWayToTheCurrentDrive) {
  tree.SelectPath("D:\\Photos\\2024");
  DeleteFolder(machine.fileSystem, 'D', {"Photos"});
  reports.clear();
  tree.Reload();
  EXPECT_EQ(tree.GetSelectedPath(), "C:\\");
  EXPECT_EQ(reports, std::vector<std::string>{"C:\\"});
}

TEST_F(ReloadTest, ADeletedFolderGivesWayToItsOwnDriveWhenTheCurrentDriveIsNotShown) {
  machine.process.SetCurrentDirectory("E:\\");
  tree.SelectPath("D:\\Photos\\2024");
  DeleteFolder(machine.fileSystem, 'D', {"Photos", "2024"});
  tree.Reload();
  EXPECT_EQ(tree.GetSelectedPath(), "D:\\");
}

// In the two cases below the selected folder's drive is gone and the current directory lies on
// a drive that is not shown, so Reload falls back to a path remembered for a drive.
TEST_F(ReloadTest, WhenTheSelectedDriveIsGoneThePathLastSelectedOnAnotherDriveIsSelected) {
  // Started in D:\Work, the tree remembers D:\Work (without a backslash) for drive D.
  machine.process.SetCurrentDirectory("D:\\Work");
  TDirTree started(machine.Machine());
  Load(started);
  started.SelectPath("C:\\Windows");
  machine.process.SetCurrentDirectory("E:\\");
  machine.fileSystem.RemoveDrive('C');
  started.Reload();
  EXPECT_EQ(started.GetSelectedPath(), "D:\\Work\\");
}

TEST_F(ReloadTest, TheFallbackTakesTheFirstDriveWithoutAChildAndSelectsItWhenItsPathIsGone) {
  machine.process.SetCurrentDirectory("E:\\");
  machine.fileSystem.AddDrive('F', platform::DriveFixed);
  machine.fileSystem.AddFolder("F:\\Tmp");
  machine.fileSystem.AddDrive('G', platform::DriveFixed);
  machine.fileSystem.AddFolder("G:\\Pictures");
  tree.Reload();
  tree.SelectPath("F:\\Tmp");
  tree.SelectPath("G:\\Pictures");
  DeleteFolder(machine.fileSystem, 'F', {"Tmp"});
  machine.fileSystem.RemoveDrive('G');
  reports.clear();
  tree.Reload();
  // C and D have subfolders, F has none: F's remembered F:\TMP\ is gone, so F itself.
  EXPECT_EQ(tree.GetSelectedPath(), "F:\\");
  EXPECT_EQ(reports, std::vector<std::string>{"F:\\"});
}

TEST_F(ReloadTest, WithNoDriveShownTheTreeStaysEmpty) {
  tree.SelectPath("C:\\Windows");
  tree.SetDriveTypes(TDriveTypes{drtCDRom});
  tree.Reload();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(tree.GetSelectedPath(), "?");
}

}  // namespace
