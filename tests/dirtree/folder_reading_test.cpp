/*
 * Checks how the tree turns folders into nodes: which subfolders appear, in what order and with
 * which captions and icons, and when a listing is taken. The fixture puts a fake machine with one
 * drive behind the tree, and the tests fill its file system, open the drive and inspect the nodes.
 * A node gets its children in two stages: a probe decides whether it carries a placeholder child,
 * and a later read, normally set off by expanding it, replaces that with the real ones. Folders
 * and handlers are therefore set up before the expansion whose effect is measured.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dirtree/DirTree.h"
#include "dirtree/MainWindowSetting.h"
#include "tests/support/DirTreeMachine.h"
#include "tests/support/HangingCall.h"

namespace {

using namespace dirtree;  // TDirTree and the members of TDirType
using platform::AttributeArchive;
using platform::AttributeDirectory;
using platform::AttributeHidden;
using platform::AttributeNormal;
using platform::AttributeReadOnly;
using platform::AttributeSystem;
using test_support::Caption;
using test_support::ChildCaptions;
using test_support::DirTreeMachine;
using test_support::HasPlaceholderOnly;

// The main window's folder filter is set before any drive is loaded, so tests that don't change it
// get its rules: hidden folders are shown, folders with the system attribute are not.
class FolderReadingTest : public ::testing::Test {
 protected:
  FolderReadingTest() {
    machine.fileSystem.AddDrive('C', platform::DriveFixed);
    tree.SetDirTypes(MainWindowDirTypes);
  }

  // Builds the drive level and opens drive C.
  QTreeWidgetItem* OpenDriveC() {
    // Drive C is the only drive the fixture adds, so it is top-level item 0. LoadDrives only
    // probes it; the expansion is what reads its folders. Handlers that should see the drive being
    // built must be set before this call.
    tree.LoadDrives();
    QTreeWidgetItem* drive = tree.topLevelItem(0);
    tree.expandItem(drive);
    return drive;
  }

  // Searches direct children only and compares captions exactly, case included. The result is null
  // when no child matches, so callers check it before using the node.
  QTreeWidgetItem* Child(QTreeWidgetItem* parent, const std::string& caption) {
    for (int index = 0; index < parent->childCount(); ++index) {
      if (Caption(parent->child(index)) == caption) {
        return parent->child(index);
      }
    }
    return nullptr;
  }

  // Must stay declared before the tree: the tree is constructed from it, and members are destroyed
  // in reverse order, so the machine outlives the tree.
  DirTreeMachine machine;
  TDirTree tree{machine.Machine()};
};

TEST_F(FolderReadingTest, ChildrenAreSortedByTheLocaleAndCaptionedAsStoredOnDisk) {
  const QLocale previous;
  // The default locale is process-wide, so it is set before the drive is read and put back at the
  // end; otherwise later tests would sort by French rules.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  for (const char* name : {"gamma", "beta", "Alpha", "zèbre", "Été", "eau"}) {
    machine.fileSystem.AddFolder(std::string("C:\\") + name);
  }
  QTreeWidgetItem* drive = OpenDriveC();
  // In French order the accent and the capital don't move "Été" away from the other e's: it falls
  // between "eau" and "gamma", at index 3. A plain byte comparison would put "Alpha" first too,
  // but "Été" after "zèbre".
  EXPECT_EQ(ChildCaptions(drive),
            (std::vector<std::string>{"Alpha", "beta", "eau", "Été", "gamma", "zèbre"}));
  EXPECT_EQ(tree.GetNodePath(drive->child(0)), "C:\\Alpha\\");
  EXPECT_EQ(tree.GetNodePath(drive->child(3)), "C:\\Été\\");
  QLocale::setDefault(previous);
}

// A drive that may hang whose listing does not answer in time: the node stays as it was, is drawn
// as not readable for now, and is read at a later expansion once the listing has answered.
TEST_F(FolderReadingTest, AFolderThatDoesNotAnswerStaysAsItWasAndIsReadAgainLater) {
  machine.fileSystem.MarkMayHang('C');
  machine.fileSystem.AddFolder("C:\\Share\\Photos");
  const test_support::HangingCall hang;
  machine.fileSystem.HangListing("C:", hang);

  // This returns although the listing is still hanging, because the tree stops waiting for it. The
  // call is let go only further down, after the unread state has been checked.
  QTreeWidgetItem* drive = OpenDriveC();

  EXPECT_FALSE(tree.IsNodeRead(drive));
  EXPECT_EQ(drive->toolTip(0).toStdString(), "Ce dossier ne répond pas pour l'instant");
  EXPECT_EQ(Child(drive, "Share"), nullptr);

  hang.Release();
  // The late answer arrives on its own time, so the expansion is repeated every 10 ms. The
  // five-second limit turns a tree that never recovers into a failed expectation instead of an
  // endless loop.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!tree.IsNodeRead(drive) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Expanding an item that is already expanded does nothing in Qt, so it is collapsed first to
    // make each round a new attempt.
    tree.collapseItem(drive);
    tree.expandItem(drive);
  }
  EXPECT_TRUE(tree.IsNodeRead(drive));
  EXPECT_EQ(ChildCaptions(drive), std::vector<std::string>{"Share"});
  EXPECT_TRUE(drive->toolTip(0).isEmpty());
}

TEST_F(FolderReadingTest, AFolderIsReadOnceAndLaterChangesWaitForAReload) {
  machine.fileSystem.AddFolder("C:\\Data\\Old");
  QTreeWidgetItem* drive = OpenDriveC();
  QTreeWidgetItem* data = Child(drive, "Data");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(tree.IsNodeRead(drive));
  EXPECT_FALSE(tree.IsNodeRead(data));
  EXPECT_TRUE(HasPlaceholderOnly(data));

  tree.expandItem(data);
  // Both folders are added after their parents were read. Collapsing and expanding again must not
  // list the disk a second time, so neither shows up until the reload.
  machine.fileSystem.AddFolder("C:\\Data\\New");
  machine.fileSystem.AddFolder("C:\\Later");
  tree.collapseItem(data);
  tree.expandItem(data);
  tree.collapseItem(drive);
  tree.expandItem(drive);
  EXPECT_EQ(ChildCaptions(drive), std::vector<std::string>{"Data"});
  EXPECT_EQ(ChildCaptions(data), std::vector<std::string>{"Old"});

  tree.Reload();
  // Reload rebuilds the nodes, so the drive is fetched again; the earlier drive and data pointers
  // must not be used from here on.
  tree.expandItem(tree.topLevelItem(0));
  EXPECT_EQ(ChildCaptions(tree.topLevelItem(0)), (std::vector<std::string>{"Data", "Later"}));
}

TEST_F(FolderReadingTest, ReadingReplacesThePlaceholderAndMarksTheNodeFirst) {
  machine.fileSystem.AddFolder("C:\\Data\\Old");
  QTreeWidgetItem* drive = OpenDriveC();
  QTreeWidgetItem* data = Child(drive, "Data");
  std::vector<bool> readWhileListing;
  int deletions = 0;
  // Set only now, after the drive has been opened, so that it records the read of Data alone. Its
  // one call, for Old, must already find Data marked as read.
  tree.OnAddDir = [&](TDirTree& sender, const std::string&, bool&) {
    readWhileListing.push_back(sender.IsNodeRead(data));
  };
  tree.OnDeleteItem = [&](TDirTree&, QTreeWidgetItem* node) {
    // The placeholder is recognised by having no entry attached, unlike the node of a real folder.
    EXPECT_EQ(dirtree::EntryOf(node), nullptr);
    ++deletions;
  };
  tree.ReadChildren(data);
  EXPECT_EQ(readWhileListing, std::vector<bool>{true});
  EXPECT_EQ(deletions, 1);  // the placeholder
  EXPECT_EQ(ChildCaptions(data), std::vector<std::string>{"Old"});
}

TEST_F(FolderReadingTest, RecycleFoldersAreShownButNothingBelowThem) {
  struct Case {
    const char* path;
    bool accepted;
  };
  // The marker must be a whole path component and is matched in any case: "Recycled\x" is refused,
  // while "RECYCLEDX\A" is accepted. "$Recycle.Bin" is no marker at all, so what lies below it is
  // accepted here. In the last row "RECYCLED" is found first and nothing follows it, so the folder
  // "A" below "RECYCLER" doesn't count.
  const Case cases[] = {
      {.path = "C:\\RECYCLER\\", .accepted = true},
      {.path = "C:\\RECYCLER\\S-1-5-21\\", .accepted = false},
      {.path = "D:\\DATA\\RECYCLED\\", .accepted = true},
      {.path = "D:\\DATA\\RECYCLED\\OLD\\", .accepted = false},
      {.path = "C:\\Recycled\\x\\", .accepted = false},
      {.path = "C:\\RECYCLEDX\\A\\", .accepted = true},
      {.path = "C:\\$Recycle.Bin\\S-1-5\\", .accepted = true},
      {.path = "C:\\", .accepted = true},
      // Only the first marker counts, and "recycled" is looked for before "recycler".
      {.path = "C:\\RECYCLER\\A\\RECYCLED\\", .accepted = true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(tree.AcceptDir(test.path), test.accepted) << test.path;
  }
  // With the setting on, the rule is lifted altogether, so the rows refused above are accepted
  // too.
  tree.SetGoBelowRecycleBin(true);
  for (const Case& test : cases) {
    EXPECT_TRUE(tree.AcceptDir(test.path)) << test.path;
  }
}

TEST_F(FolderReadingTest, RecycleFoldersInTheTree) {
  machine.fileSystem.AddFolder("C:\\RECYCLER\\S-1-5-21");
  machine.fileSystem.AddFolder("C:\\$Recycle.Bin\\S-1-5-21", AttributeHidden | AttributeSystem);
  // The recycle rule would let this folder through; it is the hidden and system attributes that
  // keep it out of the tree, both before and after the setting changes.
  machine.fileSystem.AddFolder("C:\\$Recycle.Bin", AttributeHidden | AttributeSystem);
  QTreeWidgetItem* drive = OpenDriveC();
  EXPECT_EQ(ChildCaptions(drive), std::vector<std::string>{"RECYCLER"});
  // RECYCLER does hold a subfolder, but the probe applies the recycle rule as well, so the node
  // gets no placeholder and can't be opened.
  EXPECT_EQ(drive->child(0)->childCount(), 0);

  tree.SetGoBelowRecycleBin(true);
  // The drive is looked up and expanded again, so the test doesn't depend on the earlier node
  // surviving the change of setting.
  drive = tree.topLevelItem(0);
  tree.expandItem(drive);
  EXPECT_EQ(ChildCaptions(drive), std::vector<std::string>{"RECYCLER"});
  EXPECT_TRUE(HasPlaceholderOnly(drive->child(0)));
}

TEST_F(FolderReadingTest, MatchDirTypesAppliesItsRulesInOrder) {
  const std::uint32_t directory = AttributeDirectory;
  struct Case {
    TDirTypes dirTypes;
    std::uint32_t attributes;
    bool shown;
  };
  // A type in the set doesn't simply admit folders that have its attribute. With only dtHidden, a
  // hidden folder is shown, but one that is hidden and archive is not, because the second
  // attribute isn't covered. dtAll passes hidden and system together, and an empty set refuses
  // even a plain folder.
  const Case cases[] = {
      {.dirTypes = TDirTypes{dtAll},
       .attributes = directory | AttributeHidden | AttributeSystem,
       .shown = true},
      {.dirTypes = TDirTypes{dtAll}, .attributes = directory, .shown = true},
      {.dirTypes = MainWindowDirTypes, .attributes = directory, .shown = true},
      {.dirTypes = MainWindowDirTypes, .attributes = directory | AttributeHidden, .shown = true},
      {.dirTypes = MainWindowDirTypes,
       .attributes = directory | AttributeHidden | AttributeSystem,
       .shown = false},
      {.dirTypes = MainWindowDirTypes, .attributes = directory | AttributeSystem, .shown = false},
      {.dirTypes = MainWindowDirTypes,
       .attributes = directory | AttributeArchive | AttributeReadOnly,
       .shown = true},
      {.dirTypes = TDirTypes{dtHidden}, .attributes = directory, .shown = false},
      {.dirTypes = TDirTypes{dtHidden}, .attributes = directory | AttributeHidden, .shown = true},
      {.dirTypes = TDirTypes{dtHidden},
       .attributes = directory | AttributeHidden | AttributeArchive,
       .shown = false},
      {.dirTypes = TDirTypes{dtSystem}, .attributes = directory | AttributeSystem, .shown = true},
      {.dirTypes = TDirTypes{dtArchive}, .attributes = directory | AttributeArchive, .shown = true},
      {.dirTypes = TDirTypes{dtReadOnly},
       .attributes = directory | AttributeReadOnly,
       .shown = false},
      {.dirTypes = TDirTypes{dtNormal}, .attributes = directory | AttributeNormal, .shown = true},
      {.dirTypes = TDirTypes{dtNormal}, .attributes = directory | AttributeArchive, .shown = false},
      {.dirTypes = TDirTypes{}, .attributes = directory, .shown = false},
  };
  for (const Case& test : cases) {
    tree.SetDirTypes(test.dirTypes);
    EXPECT_EQ(tree.MatchDirTypes(test.attributes), test.shown)
        << int(test.dirTypes.Bits()) << " " << test.attributes;
  }
}

TEST_F(FolderReadingTest, TheAttributeFilterDecidesWhichFoldersAreShown) {
  machine.fileSystem.AddFolder("C:\\.config", AttributeHidden);
  machine.fileSystem.AddFolder("C:\\System Volume Information", AttributeHidden | AttributeSystem);
  machine.fileSystem.AddFolder("C:\\Plain");
  machine.fileSystem.AddFolder("C:\\Locked", AttributeReadOnly);
  machine.fileSystem.AddFile("C:\\file.txt");
  QTreeWidgetItem* drive = OpenDriveC();
  EXPECT_EQ(ChildCaptions(drive), (std::vector<std::string>{".config", "Locked", "Plain"}));
}

TEST_F(FolderReadingTest, OnAddDirHidesAFolderFromTheChildrenAndFromTheProbe) {
  machine.fileSystem.AddFolder("C:\\Keep\\Secret");
  machine.fileSystem.AddFolder("C:\\Secret");
  std::vector<std::string> asked;
  // Clearing the flag drops the folder. The search covers the whole path, so anything below a
  // "Secret" folder would be refused as well.
  tree.OnAddDir = [&asked](TDirTree&, const std::string& path, bool& doAdd) {
    asked.push_back(path);
    doAdd = path.find("Secret") == std::string::npos;
  };
  QTreeWidgetItem* drive = OpenDriveC();
  EXPECT_EQ(ChildCaptions(drive), std::vector<std::string>{"Keep"});
  // Keep's only subfolder is refused, so its probe finds nothing to show and leaves no
  // placeholder. Keep is asked about twice in the list below: once when the drive is probed and
  // once when it is read. Secret, once refused, is not probed itself.
  EXPECT_EQ(drive->child(0)->childCount(), 0);
  // Drive roots, then C's candidates as listed, then the probe of Keep.
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\", "C:\\Keep\\", "C:\\Keep\\", "C:\\Secret\\",
                                             "C:\\Keep\\Secret\\"}));
}

TEST_F(FolderReadingTest, OnFindDirReplacesTheListingAndHandsItsDataToTheChild) {
  struct Call {
    std::string path;
    dirtree::NodeData* data;
    bool first;
  };
  std::vector<Call> calls;
  dirtree::NodeData tokens[8];
  // Drive C holds one folder; the handler gives each entry it reports the token of its call.
  tree.OnFindDir = [&](TDirTree&, const std::string& path, TDirRec& rec, std::int32_t& result,
                       bool first) {
    calls.push_back({path, rec.Data, first});
    // A nonzero result ends the listing. Only the first call for the drive reports a folder, so
    // the follow-up call, and the probe of "Only", come back empty.
    if (path != "C:\\" || !first) {
      result = 1;
      return;
    }
    rec.Attr = AttributeDirectory;
    rec.Name = "Only";
    // The call has already been recorded, so size minus one is its own index: call 1 hands out
    // tokens[1]. A token found later on a node thus tells which call supplied it.
    rec.Data = &tokens[calls.size() - 1];
    result = 0;
  };
  tree.LoadDrives();
  QTreeWidgetItem* drive = tree.topLevelItem(0);
  EXPECT_TRUE(HasPlaceholderOnly(drive));
  dirtree::NodeData nodeToken;
  // Gives the node a known value, so that call 0 can show that the handler receives the node's
  // data on entry. The calls made while loading the drives are cleared to keep the numbering
  // below.
  dirtree::EntryOf(drive)->Data = &nodeToken;
  calls.clear();
  tree.ResetNode(drive);   // call 0: the probe, which keeps the handler's data on the node
  tree.expandItem(drive);  // calls 1 and 2: the read; call 3: the probe of the new child

  ASSERT_EQ(drive->childCount(), 1);
  EXPECT_EQ(Caption(drive->child(0)), "Only");
  EXPECT_EQ(tree.GetNodePath(drive->child(0)), "C:\\Only\\");
  EXPECT_EQ(dirtree::EntryOf(drive->child(0))->Data, &tokens[1]);
  EXPECT_EQ(dirtree::EntryOf(drive)->Data, &tokens[0]);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].data, &nodeToken);
  EXPECT_TRUE(calls[1].first);
  EXPECT_EQ(calls[1].data, &tokens[0]);
  EXPECT_FALSE(calls[2].first);
  // The second call of the read gets the drive's own tokens[0] again, not the tokens[1] that the
  // first call left in the record. That value belongs to the child, whose probe receives it in
  // call 3.
  EXPECT_EQ(calls[2].data, &tokens[0]);
  EXPECT_EQ(calls[3].path, "C:\\Only\\");
  EXPECT_EQ(calls[3].data, &tokens[1]);
}

TEST_F(FolderReadingTest, AFolderThatCannotBeListedIsReadAndEmpty) {
  machine.fileSystem.AddFolder("C:\\Locked\\Inside");
  machine.fileSystem.AddFolder("C:\\Open\\Inside");
  machine.fileSystem.FailListing("C:\\Locked");
  QTreeWidgetItem* drive = OpenDriveC();
  QTreeWidgetItem* locked = Child(drive, "Locked");
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->childCount(), 0);
  EXPECT_TRUE(HasPlaceholderOnly(Child(drive, "Open")));

  // Called directly, since the failed probe left the node without a placeholder to open. The
  // failure still counts as a completed read, so the node ends up read and empty.
  tree.ReadChildren(locked);
  EXPECT_TRUE(tree.IsNodeRead(locked));
  EXPECT_EQ(locked->childCount(), 0);
}

TEST_F(FolderReadingTest, ResetNodeForgetsTheChildrenAndProbesAgain) {
  machine.fileSystem.AddFolder("C:\\Data\\Old");
  QTreeWidgetItem* drive = OpenDriveC();
  QTreeWidgetItem* data = Child(drive, "Data");
  tree.expandItem(data);
  // Deletes the nodes below the drive, so the data pointer is dead after this. The new probe finds
  // Data on the disk again and puts back a placeholder.
  tree.ResetNode(drive);
  EXPECT_FALSE(tree.IsNodeRead(drive));
  EXPECT_FALSE(drive->isExpanded());
  EXPECT_TRUE(HasPlaceholderOnly(drive));
}

TEST_F(FolderReadingTest, ANewFolderNodeTakesTheFolderIconsAndTheClosedFolderWhenNoneIsHad) {
  machine.fileSystem.AddFolder("C:\\Alpha");
  machine.fileSystem.AddFolder("C:\\Broken");
  machine.icons.FailFor("C:\\BROKEN\\");
  int iconEvents = 0;
  tree.OnGetIcon = [&iconEvents](TDirTree&, QTreeWidgetItem*) { ++iconEvents; };
  QTreeWidgetItem* drive = OpenDriveC();
  ASSERT_EQ(ChildCaptions(drive), (std::vector<std::string>{"Alpha", "Broken"}));
  // One event for each node created: the drive, Alpha and Broken. The failed icon lookup for
  // Broken doesn't suppress its event.
  EXPECT_EQ(iconEvents, 3);
  const auto* driveNode = dirtree::DirNode::Of(drive);
  EXPECT_EQ(driveNode->ImageIndex(), test_support::FakeIconSource::FirstDrive + 2);
  EXPECT_EQ(driveNode->SelectedIndex(), test_support::FakeIconSource::FirstOpenDrive + 2);
  for (int index = 0; index < 2; ++index) {
    const auto* folder = dirtree::DirNode::Of(drive->child(index));
    EXPECT_EQ(folder->ImageIndex(), test_support::FakeIconSource::ClosedFolder);
    EXPECT_EQ(folder->SelectedIndex(), test_support::FakeIconSource::OpenFolder);
  }
  // A closed folder's open look comes without asking the icon source again.
  for (const auto& request : machine.icons.Requests()) {
    // Reads as an implication: if an open icon was requested, it was for the drive root.
    EXPECT_TRUE(!request.open || request.path == "C:\\") << request.path;
  }
}

TEST_F(FolderReadingTest, AddDirNodeCaptionsTheFolderAsStoredOrAsWritten) {
  machine.fileSystem.AddFolder("C:\\Program Files");
  tree.LoadDrives();
  QTreeWidgetItem* drive = tree.topLevelItem(0);
  // The drive hasn't been expanded, so the node comes from the given path rather than from a
  // listing. Its caption takes the disk's spelling, "Program Files". For the missing folder there
  // is none to take, so the last component is kept as typed, without its backslash.
  QTreeWidgetItem* stored = tree.AddDirNode(drive, "c:\\PROGRAM files", nullptr);
  QTreeWidgetItem* missing = tree.AddDirNode(drive, "c:\\Not There\\", nullptr);
  EXPECT_EQ(Caption(stored), "Program Files");
  EXPECT_EQ(tree.GetNodePath(stored), "C:\\Program Files\\");
  EXPECT_EQ(Caption(missing), "Not There");
  // Without a parent no node is made, even though the folder exists.
  EXPECT_EQ(tree.AddDirNode(nullptr, "C:\\Program Files", nullptr), nullptr);
}

}  // namespace
