/*
 * Checks how the top level of the tree follows the machine's drives: which letters are wanted,
 * what their captions and serials are, and how much reading it costs. GetDriveMask combines the
 * drives present with the DriveTypes filter, and LoadDrives turns the result into nodes, asking
 * OnAddDir about them. Later changes, through SetDriveTypes or UpdateDrives, insert and remove
 * single drive nodes and leave the others in place. Access counters of the simulated file system
 * show which volumes were read, so they are reset just before the step being measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dirtree/DirTree.h"
#include "dirtree/MainWindowSetting.h"
#include "tests/support/DirTreeMachine.h"

namespace {

using dirtree::TDirTree;
using dirtree::TDriveTypes;
using namespace dirtree;  // the members of TDriveType and TDirType
using test_support::Caption;
using test_support::DirTreeMachine;
using test_support::HasPlaceholderOnly;
using test_support::TopLevelCaptions;
using test_support::TopLevelPaths;

// Builds the expected mask with A as bit 0: "CE" sets bits 2 and 4, which gives 4 + 16 = 20. The
// letters must be capitals, since a small one would shift by 32 or more.
platform::DriveMask Letters(const std::string& letters) {
  platform::DriveMask mask = 0;
  for (const char letter : letters) {
    mask |= platform::DriveMask{1} << (letter - 'A');
  }
  return mask;
}

class DriveLevelTest : public ::testing::Test {
 protected:
  // A machine with one drive of every kind: C fixed, D RAM disk, E removable, F CD-ROM,
  // G remote, H unknown, I a kind above 6, J a letter without a root folder.
  void AddEveryKind() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM");
    machine.fileSystem.AddDrive('D', platform::DriveRamDisk);
    machine.fileSystem.AddDrive('E', platform::DriveRemovable, "USB");
    machine.fileSystem.AddDrive('F', platform::DriveCdRom, "DISC");
    machine.fileSystem.AddDrive('G', platform::DriveRemote, "SHARE");
    machine.fileSystem.AddDrive('H', platform::DriveUnknown);
    machine.fileSystem.AddDrive('I', 7);
    machine.fileSystem.AddDriveWithoutMedium('J', platform::DriveNoRootDirectory);
  }

  DirTreeMachine machine;
};

TEST_F(DriveLevelTest, DriveMaskLeavesOutTheKindsThatDriveTypesLeavesOut) {
  AddEveryKind();
  struct Case {
    TDriveTypes driveTypes;
    const char* letters;
  };
  const Case cases[] = {
      {dirtree::AllDriveTypes, "CDEFGHIJ"},
      {MainWindowDriveTypes, "CDHIJ"},
      {TDriveTypes{drtRemovable, drtCDRom}, "EFIJ"},
      {TDriveTypes{drtRemote}, "GIJ"},
      {TDriveTypes{}, "IJ"},
  };
  for (const Case& test : cases) {
    TDirTree tree(machine.Machine());
    tree.SetDriveTypes(test.driveTypes);
    // The mask is worked out from the machine and the filter alone; LoadDrives has not run and the
    // tree has no nodes.
    EXPECT_EQ(tree.GetDriveMask(), Letters(test.letters)) << test.letters;
  }
}

TEST_F(DriveLevelTest, DriveMaskIsEmptyWhenNoWantedDriveIsPresent) {
  machine.fileSystem.AddDrive('E', platform::DriveRemovable);
  machine.fileSystem.AddDrive('F', platform::DriveCdRom);
  TDirTree tree(machine.Machine());
  // Both drives present are of kinds this filter leaves out, so the result is an empty mask and
  // not a fallback to some drive.
  tree.SetDriveTypes(MainWindowDriveTypes);
  EXPECT_EQ(tree.GetDriveMask(), 0u);
}

TEST_F(DriveLevelTest, CaptionsNameTheVolumeOrTheShellsDisplayName) {
  // An empty label still leaves the space before the bracket, giving " (C:)", whereas E, which has
  // no medium to read a label from, gets "(E:)" without it.
  machine.fileSystem.AddDrive('C', platform::DriveFixed, "", 7);
  machine.fileSystem.AddDrive('D', platform::DriveFixed, "DATA", 0xDEADBEEF);
  machine.fileSystem.AddDriveWithoutMedium('E', platform::DriveCdRom);
  machine.fileSystem.AddDrive('F', platform::DriveRemovable, "STICK", 9);
  machine.fileSystem.AddDrive('G', platform::DriveRemote, "SHARE", 11);
  machine.fileSystem.AddDriveWithoutMedium('H', platform::DriveRemovable);
  machine.shell.SetDriveDisplayName("F:\\", "Disque amovible (F:)");
  machine.shell.SetDriveDisplayName("G:\\", "SHARE (G:)");
  struct Case {
    char letter;
    const char* caption;
    std::int32_t serial;
  };
  // A serial above the signed range wraps: 0xDEADBEEF is stored as -559038737. A volume that can't
  // be read has serial -1. F takes the shell's name although its label is STICK, and H, removable
  // with no shell name set, gets an empty caption. The small 'd' shows that the letter's case
  // doesn't matter.
  const Case cases[] = {
      {'C', " (C:)", 7},       {'d', "DATA (D:)", static_cast<std::int32_t>(0xDEADBEEF)},
      {'E', "(E:)", -1},       {'F', "Disque amovible (F:)", 9},
      {'G', "SHARE (G:)", 11}, {'H', "", -1},
  };
  TDirTree tree(machine.Machine());
  for (const Case& test : cases) {
    // Starts at a value no case expects, so a serial that DriveCaption failed to write would be
    // noticed.
    std::int32_t slot = 0;
    EXPECT_EQ(tree.DriveCaption(test.letter, slot), test.caption) << test.letter;
    EXPECT_EQ(slot, test.serial) << test.letter;
    EXPECT_EQ(tree.VolumeSerial(test.letter), test.serial) << test.letter;
  }
}

TEST_F(DriveLevelTest, LoadDrivesCaptionsEachDriveAndRecordsSerialsButNotOfRemovableDrives) {
  machine.fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM", 3);
  machine.fileSystem.AddDrive('E', platform::DriveRemovable, "STICK", 5);
  machine.shell.SetDriveDisplayName("E:\\", "STICK (E:)");
  machine.fileSystem.AddDriveWithoutMedium('F', platform::DriveCdRom);
  TDirTree tree(machine.Machine());
  tree.LoadDrives();
  EXPECT_EQ(TopLevelCaptions(tree),
            (std::vector<std::string>{"SYSTEM (C:)", "STICK (E:)", "(F:)"}));
  EXPECT_EQ(TopLevelPaths(tree), (std::vector<std::string>{"C:\\", "E:\\", "F:\\"}));
  EXPECT_EQ(tree.Serials()['C' - 'A'], 3);
  // The volume of E has serial 5, but its slot keeps the initial 0: a removable drive is captioned
  // by the shell and its volume is not queried.
  EXPECT_EQ(tree.Serials()['E' - 'A'], 0);
  // F was queried and had no medium, which is recorded as -1 and so differs from the 0 of a drive
  // that was not asked.
  EXPECT_EQ(tree.Serials()['F' - 'A'], -1);
  EXPECT_EQ(tree.ShownDriveMask(), Letters("CEF"));
}

// Only fixed, remote and RAM-disk drives are probed for a shown subfolder; the others, and
// every drive under FastLoad, get their placeholder from their kind alone. A caption read from
// the volume is one access; a probe adds at least one more.
TEST_F(DriveLevelTest, ProbesOnlyDrivesWhoseMediumMayBeReadAndLeavesTheOthersAlone) {
  machine.fileSystem.AddDrive('C', platform::DriveFixed);
  machine.fileSystem.AddFolder("C:\\Windows");
  machine.fileSystem.AddDrive('D', platform::DriveFixed);
  machine.fileSystem.AddFile("D:\\only-a-file.txt");
  machine.fileSystem.AddDrive('E', platform::DriveRemovable);
  machine.fileSystem.AddDriveWithoutMedium('F', platform::DriveCdRom);
  machine.fileSystem.AddDrive('G', platform::DriveCdRom);
  machine.fileSystem.AddDrive('H', platform::DriveRamDisk);
  machine.fileSystem.AddFolder("H:\\Temp");
  // Both passes share one machine but use a new tree, so the setting is the only difference
  // between them.
  for (const bool fastLoad : {false, true}) {
    TDirTree tree(machine.Machine());
    tree.SetFastLoad(fastLoad);
    // Clears what the previous pass counted, so that the numbers below belong to this LoadDrives
    // alone.
    machine.fileSystem.ResetAccessCounts();
    tree.LoadDrives();
    ASSERT_EQ(tree.topLevelItemCount(), 6);
    for (int index = 0; index < tree.topLevelItemCount(); ++index) {
      const QTreeWidgetItem* drive = tree.topLevelItem(index);
      const char letter = tree.GetNodePath(drive)[0];
      // D holds a file but no folder. A probe finds nothing to show and leaves the node without
      // children; under FastLoad nobody looks, so D gets a placeholder like the rest.
      const bool emptyFixedDrive = letter == 'D' && !fastLoad;
      EXPECT_EQ(drive->childCount(), emptyFixedDrive ? 0 : 1) << letter << fastLoad;
      if (!emptyFixedDrive) {
        EXPECT_TRUE(HasPlaceholderOnly(drive)) << letter << fastLoad;
      }
    }
    // The caption of E comes from the shell and its kind is not probed, so the drive is never
    // touched.
    EXPECT_EQ(machine.fileSystem.AccessCount('E'), 0) << fastLoad;
    EXPECT_EQ(machine.fileSystem.AccessCount('F'), 1) << fastLoad;
    EXPECT_EQ(machine.fileSystem.AccessCount('G'), 1) << fastLoad;
    // One access is the caption's volume query. With FastLoad that is all; otherwise the search
    // for a subfolder must add to it.
    for (const char probed : {'C', 'D', 'H'}) {
      if (fastLoad) {
        EXPECT_EQ(machine.fileSystem.AccessCount(probed), 1) << probed;
      } else {
        EXPECT_GT(machine.fileSystem.AccessCount(probed), 1) << probed;
      }
    }
  }
}

TEST_F(DriveLevelTest, ALetterWithoutRootFolderIsShownWithAPlaceholderWhateverDriveTypesHolds) {
  machine.fileSystem.AddDrive('C', platform::DriveFixed);
  machine.fileSystem.AddDriveWithoutMedium('J', platform::DriveNoRootDirectory);
  TDirTree tree(machine.Machine());
  // The empty set removes C, the fixed drive, which proves that the filter is at work while J
  // stays.
  tree.SetDriveTypes(TDriveTypes{});
  machine.fileSystem.ResetAccessCounts();
  tree.LoadDrives();
  ASSERT_EQ(TopLevelPaths(tree), std::vector<std::string>{"J:\\"});
  EXPECT_TRUE(HasPlaceholderOnly(tree.topLevelItem(0)));
  EXPECT_EQ(machine.fileSystem.AccessCount('J'), 1);  // its caption's volume query alone
}

// Starts each test with C and G shown under the main window's filter and C already expanded. The
// removable drives E and K exist from the start but are filtered out, so a wider filter brings
// them in at two different places. The node pointers let a test tell a kept node from one that was
// rebuilt with the same caption.
class DriveTypesChangeTest : public DriveLevelTest {
 protected:
  void SetUp() override {
    machine.fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM");
    machine.fileSystem.AddFolder("C:\\Users\\Public");
    machine.fileSystem.AddDrive('E', platform::DriveRemovable);
    machine.fileSystem.AddDrive('G', platform::DriveFixed, "DATA");
    machine.fileSystem.AddDrive('K', platform::DriveRemovable);
    machine.shell.SetDriveDisplayName("E:\\", "Stick (E:)");
    machine.shell.SetDriveDisplayName("K:\\", "Card (K:)");
    // The handlers are attached before loading, so the counts also rise during the set-up and have
    // to be cleared at its end.
    tree.OnDeleteItem = [this](TDirTree&, QTreeWidgetItem*) { ++deletions; };
    tree.OnChange = [this](TDirTree&, QTreeWidgetItem*) { ++changes; };
    tree.SetDriveTypes(MainWindowDriveTypes);
    tree.LoadDrives();
    drive_c = tree.topLevelItem(0);
    drive_g = tree.topLevelItem(1);
    tree.expandItem(drive_c);
    // Expanding C deleted its placeholder, which the tests must not see in their counts.
    deletions = 0;
    changes = 0;
  }

  // Built before SetUp adds any drive, which works because the drives are read only by LoadDrives;
  // the machine belongs to the base class and therefore already exists.
  TDirTree tree{machine.Machine()};
  QTreeWidgetItem* drive_c = nullptr;
  QTreeWidgetItem* drive_g = nullptr;
  int deletions = 0;
  int changes = 0;
};

TEST_F(DriveTypesChangeTest, AddingRemovableDrivesInsertsThemInLetterOrderAndKeepsTheRest) {
  // E belongs between C and G and K after both, so this covers an insertion in the middle as well
  // as one at the end.
  tree.SetDriveTypes(MainWindowDriveTypes.With(drtRemovable));
  EXPECT_EQ(TopLevelCaptions(tree),
            (std::vector<std::string>{"SYSTEM (C:)", "Stick (E:)", "DATA (G:)", "Card (K:)"}));
  // The same pointers and the child still read below C show that nodes were inserted around it,
  // without a rebuild that would have closed the drive.
  EXPECT_EQ(tree.topLevelItem(0), drive_c);
  EXPECT_EQ(tree.topLevelItem(2), drive_g);
  EXPECT_TRUE(tree.IsNodeRead(drive_c));
  EXPECT_EQ(test_support::ChildCaptions(drive_c), std::vector<std::string>{"Users"});
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(tree.ShownDriveMask(), Letters("CEGK"));
  EXPECT_TRUE(HasPlaceholderOnly(tree.topLevelItem(1)));
  EXPECT_EQ(machine.fileSystem.AccessCount('E'), 0);

  tree.SetDriveTypes(MainWindowDriveTypes);
  EXPECT_EQ(TopLevelCaptions(tree), (std::vector<std::string>{"SYSTEM (C:)", "DATA (G:)"}));
  EXPECT_EQ(tree.topLevelItem(0), drive_c);
  EXPECT_EQ(tree.topLevelItem(1), drive_g);
  // E and K were never opened, so each takes one placeholder along: 2 + 2 = 4.
  EXPECT_EQ(deletions, 4);  // two drive nodes and their placeholders
}

TEST_F(DriveTypesChangeTest, AssigningTheSameDriveTypesDoesNothing) {
  // H would pass the filter, so a third node would appear if assigning an equal set looked at the
  // drives again.
  machine.fileSystem.AddDrive('H', platform::DriveFixed);
  tree.SetDriveTypes(MainWindowDriveTypes);
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(changes, 0);
}

TEST_F(DriveTypesChangeTest, UpdateDrivesFollowsDrivesArrivingAndLeavingAndReportsOnce) {
  // With nothing changed on the machine the call returns false and reports no selection change.
  EXPECT_FALSE(tree.UpdateDrives());
  EXPECT_EQ(changes, 0);

  machine.fileSystem.AddDrive('D', platform::DriveFixed, "NEW");
  // Removing G takes its node out of the tree, so drive_g must not be used after the next call.
  machine.fileSystem.RemoveDrive('G');
  EXPECT_TRUE(tree.UpdateDrives());
  EXPECT_EQ(TopLevelCaptions(tree), (std::vector<std::string>{"SYSTEM (C:)", "NEW (D:)"}));
  EXPECT_EQ(tree.topLevelItem(0), drive_c);
  // One drive arrived and another left, yet OnChange ran once for the whole update.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tree.ChangeLockCount(), 0);
}

TEST_F(DriveLevelTest, FindNodeFindsOnlyNodesAlreadyReadAndReadsNothing) {
  machine.fileSystem.AddDrive('C', platform::DriveFixed);
  machine.fileSystem.AddFolder("C:\\Windows\\System32");
  TDirTree tree(machine.Machine());
  tree.LoadDrives();
  machine.fileSystem.ResetAccessCounts();
  // The folder exists on disk, but C has only its placeholder so far; the search gives up without
  // reading the drive.
  EXPECT_EQ(tree.FindNode("c:\\windows"), nullptr);
  EXPECT_EQ(machine.fileSystem.AccessCount('C'), 0);
  // A drive is found without its trailing backslash too, and an empty path matches no node.
  EXPECT_EQ(tree.FindNode("C:"), tree.topLevelItem(0));
  EXPECT_EQ(tree.FindNode(""), nullptr);

  tree.expandItem(tree.topLevelItem(0));
  const QTreeWidgetItem* windows = tree.FindNode("c:\\windows");
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(Caption(windows), "Windows");
  // Neither letter case nor a trailing backslash matters to the comparison.
  EXPECT_EQ(tree.FindNode("C:\\WINDOWS\\"), windows);
  // Expanding C read one level only, so a folder two levels down is still unknown to the tree.
  EXPECT_EQ(tree.FindNode("C:\\Windows\\System32"), nullptr);
}

TEST_F(DriveLevelTest, OnAddDirCanRefuseADriveWhenTheLevelIsBuilt) {
  machine.fileSystem.AddDrive('C', platform::DriveFixed);
  machine.fileSystem.AddDrive('D', platform::DriveFixed);
  TDirTree tree(machine.Machine());
  std::vector<std::string> asked;
  tree.OnAddDir = [&asked](TDirTree&, const std::string& path, bool& doAdd) {
    asked.push_back(path);
    // The handler answers through the reference: false keeps the drive's node out of the tree.
    doAdd = path != "C:\\";
  };
  tree.LoadDrives();
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\", "D:\\"}));
  EXPECT_EQ(TopLevelPaths(tree), std::vector<std::string>{"D:\\"});
  // The mask still holds C although it was refused, so it can't be used to tell which drives have
  // a node.
  EXPECT_EQ(tree.ShownDriveMask(), Letters("CD"));
}

}  // namespace
