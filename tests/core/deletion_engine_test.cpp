/*
 * Runs the deletion pass over hand-made result lists, with a fake disk and a fake shell behind it.
 * A pass works on entries both checked and enabled, and disables those whose file is gone.
 * Permanent mode shows a file's path, lets the window run, then deletes that file; recycle mode
 * first hands all paths to the shell in one call, then settles the entries one by one, letting the
 * window run after each. Tests hook into those window runs, called pumps, to observe or change the
 * list halfway, and afterwards compare entry states, reasons kept, files on disk and progress
 * reports.
 */
#include "core/DeletionEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/MemoryResultList.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeShell.h"
#include "tests/support/ScriptedProgress.h"

namespace core {
namespace {

using namespace std::string_literals;

using platform::AttributeArchive;
using platform::AttributeHidden;
using platform::AttributeReadOnly;

// What a test compares for an entry. The two flags are independent: a deletion changes enabled and
// leaves checked alone.
struct EntryState {
  bool checked;
  bool enabled;

  bool operator==(const EntryState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EntryState; without it a failed comparison would show raw bytes.
void PrintTo(const EntryState& state, std::ostream* stream) {
  *stream << (state.checked ? "checked" : "unchecked") << '/'
          << (state.enabled ? "enabled" : "disabled");
}

constexpr EntryState Selected{true, true};
constexpr EntryState Unchecked{false, true};
constexpr EntryState Deleted{true, false};

class DeletionEngineTest : public testing::Test {
 protected:
  DeletionEngineTest() {
    m_fileSystem.AddDrive('C', platform::DriveFixed);
    m_fileSystem.AddDrive('D', platform::DriveFixed);
  }

  // Adds an entry; its file is created unless `onDisk` is false.
  void AddEntry(const std::string& path, EntryState state = Selected, bool onDisk = true) {
    // A file already there is left as it is, so a path can be listed twice, and a test can first
    // add a file with attributes of its own.
    if (onDisk && m_fileSystem.Find(path) == nullptr) {
      m_fileSystem.AddFile(path);
    }
    m_list.Append(path, state.checked);
    if (!state.enabled) {
      m_list.Disable(m_list.Count() - 1);
    }
  }

  std::int64_t Delete(bool useRecycleBin, bool readOnlyFiles = false) {
    return DeleteSelectedEntries(m_list, useRecycleBin, readOnlyFiles, m_progress, m_fileSystem,
                                 m_shell);
  }

  std::vector<EntryState> States() const {
    std::vector<EntryState> states;
    for (std::size_t index = 0; index < m_list.Count(); ++index) {
      states.push_back({m_list.Checked(index), m_list.Enabled(index)});
    }
    return states;
  }

  // Entries that a test adds as Deleted count too, so a list holding one such entry gives 1 before
  // the pass has removed anything.
  std::size_t DeletedCount() const {
    const std::vector<EntryState> states = States();
    return static_cast<std::size_t>(std::count(states.begin(), states.end(), Deleted));
  }

  bool OnDisk(const std::string& path) const { return m_fileSystem.Find(path) != nullptr; }

  test_support::FakeFileSystem m_fileSystem;
  test_support::FakeShell m_shell{&m_fileSystem};
  test_support::ScriptedProgress m_progress;
  MemoryResultList m_list;
};

TEST_F(DeletionEngineTest, WithNothingSelectedNoFileIsTouched) {
  for (const bool useRecycleBin : {false, true}) {
    SCOPED_TRACE(useRecycleBin ? "recycle bin" : "permanent");
    // The fixture serves both modes, so the list is emptied for the second; unchecked.db is still
    // on disk from the first.
    m_list.Clear();
    AddEntry("C:\\a\\unchecked.db", Unchecked);
    AddEntry("C:\\a\\deleted.db", Deleted, false);
    // Adding the entries may touch the disk, so the count restarts here and covers the deletion
    // alone.
    m_fileSystem.ResetAccessCounts();

    EXPECT_EQ(Delete(useRecycleBin), 0);

    EXPECT_EQ(States(), (std::vector<EntryState>{Unchecked, Deleted}));
    EXPECT_TRUE(OnDisk("C:\\a\\unchecked.db"));
    // Unselected entries are passed over without even looking at their files.
    EXPECT_EQ(m_fileSystem.AccessCount('C'), 0);
    EXPECT_TRUE(m_shell.DeleteCalls().empty());
    EXPECT_TRUE(m_progress.Statuses().empty());
  }
}

TEST_F(DeletionEngineTest, PermanentModeDeletesTheSelectedFilesOneByOneInListOrder) {
  AddEntry("C:\\1.db");
  AddEntry("C:\\2.db", Unchecked);
  AddEntry("C:\\3.db");
  AddEntry("C:\\4.db", Deleted, false);
  AddEntry("D:\\5.db", Selected);
  // Added before its entry so that it keeps the hidden attribute, which does not prevent a
  // deletion.
  m_fileSystem.AddFile("C:\\hidden.db", 0, AttributeHidden);
  AddEntry("C:\\hidden.db");
  AddEntry("C:\\gone.db", Selected, false);
  AddEntry("C:\\refusing.db");
  m_fileSystem.FailDeletion("C:\\refusing.db");
  // Deleted entries are disabled before the window runs again for the next file.
  std::vector<std::size_t> deletedAtEachPump;
  m_progress.OnPump([&](int) { deletedAtEachPump.push_back(DeletedCount()); });

  // 1.db, 3.db, 5.db and hidden.db count; a missing file and a refused one do not.
  EXPECT_EQ(Delete(false), 4);

  EXPECT_EQ(States(), (std::vector<EntryState>{Deleted, Unchecked, Deleted, Deleted, Deleted,
                                               Deleted, Selected, Selected}));
  EXPECT_EQ(m_progress.Statuses(),
            (std::vector<std::string>{"C:\\1.db", "C:\\3.db", "D:\\5.db", "C:\\hidden.db",
                                      "C:\\gone.db", "C:\\refusing.db"}));
  // 4.db starts out deleted, so the first pump, before 1.db goes, sees 1. Each of the four
  // removals then adds one, up to 5 at gone.db; that file is not found, so refusing.db still sees
  // 5.
  EXPECT_EQ(deletedAtEachPump, (std::vector<std::size_t>{1, 2, 3, 4, 5, 5}));
  EXPECT_TRUE(OnDisk("C:\\2.db"));
  EXPECT_TRUE(OnDisk("C:\\refusing.db"));
  EXPECT_FALSE(OnDisk("D:\\5.db"));
}

TEST_F(DeletionEngineTest, ReadOnlyFilesGoOnlyWhenReadOnlyFilesIsOn) {
  struct Case {
    bool readOnlyFiles;
    std::int64_t removed;
    EntryState state;
  };
  // The order matters: the first case leaves the file on disk, and the second removes that same
  // file.
  for (const Case& c : {Case{false, 0, Selected}, Case{true, 1, Deleted}}) {
    SCOPED_TRACE(c.readOnlyFiles);
    m_list.Clear();
    if (!OnDisk("C:\\locked.db")) {
      m_fileSystem.AddFile("C:\\locked.db", 0, AttributeReadOnly | AttributeHidden);
    }
    AddEntry("C:\\locked.db");

    EXPECT_EQ(Delete(false, c.readOnlyFiles), c.removed);

    EXPECT_EQ(States(), std::vector<EntryState>{c.state});
    EXPECT_EQ(OnDisk("C:\\locked.db"), c.removed == 0);
  }
}

TEST_F(DeletionEngineTest, ReadOnlyFilesClearsOnlyTheReadOnlyBitAndLeavesItClearedOnFailure) {
  m_fileSystem.AddFile("C:\\stuck.db", 0, AttributeReadOnly | AttributeHidden | AttributeArchive);
  m_fileSystem.FailDeletion("C:\\stuck.db");
  AddEntry("C:\\stuck.db");

  EXPECT_EQ(Delete(false, true), 0);

  // The read-only bit is cleared before the deletion is tried and is not put back when it fails;
  // the other two bits are untouched.
  EXPECT_EQ(m_fileSystem.GetFileAttributes("C:\\stuck.db"), AttributeHidden | AttributeArchive);
  EXPECT_EQ(States(), std::vector<EntryState>{Selected});
}

// A listed file replaced since by one whose name differs only in case is another file: it stays,
// untouched even with ReadOnlyFiles, and is reported as not found.
TEST_F(DeletionEngineTest, AFileReplacedByItsCaseVariantIsLeftAndReportedNotFound) {
  using Outcome = platform::DeleteResult::Outcome;
  AddEntry("C:\\a\\thumbs.db");
  AddEntry("D:\\locked.db");
  // The entry keeps its lower-case path, while the disk now holds the upper-case name alone.
  ASSERT_TRUE(m_fileSystem.DeleteFile("C:\\a\\thumbs.db"));
  m_fileSystem.AddFile("C:\\a\\THUMBS.DB", 0, AttributeReadOnly);
  m_fileSystem.SetFileAttributes("D:\\locked.db", AttributeReadOnly);

  // The first pass leaves both files, locked.db for its read-only bit. The second may clear that
  // bit, so locked.db goes and the case variant still stays.
  EXPECT_EQ(Delete(false), 0);
  EXPECT_EQ(Delete(false, true), 1);

  EXPECT_EQ(States(), (std::vector<EntryState>{Selected, Deleted}));
  EXPECT_EQ(m_fileSystem.GetFileAttributes("C:\\a\\THUMBS.DB"), AttributeReadOnly);
  using Report = test_support::ScriptedProgress::FileOutcome;
  // Reports of both passes add up: two from the first, one from the second.
  EXPECT_EQ(m_progress.FilesNotRemoved(),
            (std::vector<Report>{{"C:\\a\\thumbs.db", Outcome::NotFound},
                                 {"D:\\locked.db", Outcome::ReadOnly},
                                 {"C:\\a\\thumbs.db", Outcome::NotFound}}));
}

// A file that two filters match is listed twice: once it is gone through the first entry, the
// second is done too, not failed.
TEST_F(DeletionEngineTest, ThePathListedTwiceIsDeletedOnceCountedOnceAndBothEntriesDisabled) {
  for (const bool useRecycleBin : {false, true}) {
    SCOPED_TRACE(useRecycleBin ? "recycle bin" : "permanent");
    m_list.Clear();
    // The shell and the progress keep their records from one mode to the next, so what this pass
    // adds is measured from these counts.
    const std::size_t callsBefore = m_shell.DeleteCalls().size();
    const std::size_t reportsBefore = m_progress.FilesNotRemoved().size();
    AddEntry("C:\\a\\Thumbs.db");
    AddEntry("C:\\a\\other.db");
    AddEntry("C:\\a\\Thumbs.db");
    AddEntry("C:\\a\\gone.db", Selected, false);
    AddEntry("C:\\a\\gone.db");
    // The second entry for gone.db created the file, so it is removed here to make both entries
    // name a file missing before the pass starts.
    ASSERT_TRUE(m_fileSystem.DeleteFile("C:\\a\\gone.db"));

    // Thumbs.db counts once for its two entries, and other.db once.
    EXPECT_EQ(Delete(useRecycleBin), 2);

    EXPECT_EQ(States(), (std::vector<EntryState>{Deleted, Deleted, Deleted, Selected, Selected}));
    EXPECT_FALSE(OnDisk("C:\\a\\Thumbs.db"));
    EXPECT_FALSE(m_list.NotRemoved(2).has_value());
    // A file that no entry removed stays a failure, however many entries list it.
    EXPECT_EQ(m_list.NotRemoved(3)->outcome, platform::DeleteResult::Outcome::NotFound);
    EXPECT_EQ(m_list.NotRemoved(4)->outcome, platform::DeleteResult::Outcome::NotFound);
    if (useRecycleBin) {
      ASSERT_EQ(m_shell.DeleteCalls().size(), callsBefore + 1);
      // Five entries name three distinct paths, and the shell gets each path once, in the order of
      // its first entry.
      EXPECT_EQ(
          m_shell.DeleteCalls().back().paths,
          (std::vector<std::string>{"C:\\a\\Thumbs.db", "C:\\a\\other.db", "C:\\a\\gone.db"}));
      // In this mode the missing file is reported once, although both of its entries keep the
      // reason.
      EXPECT_EQ(m_progress.FilesNotRemoved().size(), reportsBefore + 1);
    }
  }
}

// A front end that keeps a record of what went hears of each file that left, once, and of each
// that stayed.
TEST_F(DeletionEngineTest, EachFileThatLeftIsToldOnceHoweverManyEntriesListIt) {
  using Outcome = platform::DeleteResult::Outcome;
  using FileOutcome = test_support::ScriptedProgress::FileOutcome;
  for (const bool useRecycleBin : {false, true}) {
    SCOPED_TRACE(useRecycleBin ? "recycle bin" : "permanent");
    m_list.Clear();
    // A fresh record for each mode, so the expected lists hold this pass alone.
    test_support::ScriptedProgress progress;
    AddEntry("C:\\a\\Thumbs.db");
    AddEntry("C:\\a\\kept.db");
    AddEntry("C:\\a\\Thumbs.db");
    AddEntry("C:\\a\\other.db");
    AddEntry("C:\\a\\unchecked.db", Unchecked);
    // The refusal is set on the disk, yet it holds in both modes, as the shell deletes through the
    // same fake file system.
    m_fileSystem.FailDeletion("C:\\a\\kept.db");

    EXPECT_EQ(DeleteSelectedEntries(m_list, useRecycleBin, false, progress, m_fileSystem, m_shell),
              2);

    EXPECT_EQ(progress.FilesRemoved(),
              (std::vector<FileOutcome>{{"C:\\a\\Thumbs.db", Outcome::Removed},
                                        {"C:\\a\\other.db", Outcome::Removed}}));
    EXPECT_EQ(progress.FilesNotRemoved(),
              (std::vector<FileOutcome>{{"C:\\a\\kept.db", Outcome::Refused}}));
  }
}

// What a later pass or a front end tells the user about each file that stayed.
TEST_F(DeletionEngineTest, EachEntryLeftKeepsWhyItsFileStayedUntilAPassRemovesIt) {
  using Outcome = platform::DeleteResult::Outcome;
  AddEntry("C:\\read-only.db");
  // Set after the entry is added, since AddEntry creates the file with no attributes given.
  m_fileSystem.SetFileAttributes("C:\\read-only.db", AttributeReadOnly);
  AddEntry("C:\\refusing.db");
  m_fileSystem.FailDeletion("C:\\refusing.db");
  AddEntry("C:\\gone.db", Selected, false);
  AddEntry("C:\\removed.db");

  EXPECT_EQ(Delete(false), 1);

  ASSERT_TRUE(m_list.NotRemoved(0).has_value());
  EXPECT_EQ(m_list.NotRemoved(0)->outcome, Outcome::ReadOnly);
  EXPECT_EQ(m_list.NotRemoved(1)->outcome, Outcome::Refused);
  EXPECT_EQ(m_list.NotRemoved(1)->systemError, EACCES);
  EXPECT_EQ(m_list.NotRemoved(2)->outcome, Outcome::NotFound);
  EXPECT_FALSE(m_list.NotRemoved(3).has_value());

  // The second pass tries again the three files left; only the read-only one can go now, and its
  // old reason is dropped with it.
  EXPECT_EQ(Delete(false, true), 1);
  EXPECT_FALSE(m_list.NotRemoved(0).has_value());
  EXPECT_EQ(m_list.NotRemoved(2)->outcome, Outcome::NotFound);

  // The trash tells why each file stayed, as the system told it.
  m_list.Clear();
  AddEntry("C:\\kept.db");
  AddEntry("C:\\vanished.db");
  AddEntry("C:\\refusing.db");
  AddEntry("C:\\busy.db");
  // With no error given, the shell refuses without a system error, which shows below as 0; busy.db
  // is refused with one.
  m_shell.KeepFile("C:\\kept.db");
  m_shell.KeepFile("C:\\busy.db", EBUSY);
  m_fileSystem.FailDeletion("C:\\refusing.db");
  ASSERT_TRUE(m_fileSystem.DeleteFile("C:\\vanished.db"));
  EXPECT_EQ(Delete(true), 0);
  EXPECT_EQ(m_list.NotRemoved(0)->outcome, Outcome::Refused);
  EXPECT_EQ(m_list.NotRemoved(0)->systemError, 0);
  EXPECT_EQ(m_list.NotRemoved(1)->outcome, Outcome::NotFound);
  EXPECT_EQ(m_list.NotRemoved(2)->outcome, Outcome::Refused);
  EXPECT_EQ(m_list.NotRemoved(2)->systemError, EACCES);
  EXPECT_EQ(m_list.NotRemoved(3)->systemError, EBUSY);
}

// An error raised while a file is removed is that file's reason to stay; the pass goes on.
TEST_F(DeletionEngineTest, AFileWhoseRemovalRaisesAnErrorStaysWithItAndThePassGoesOn) {
  using Outcome = platform::DeleteResult::Outcome;
  AddEntry("C:\\1.db");
  AddEntry("C:\\raising.db");
  AddEntry("C:\\3.db");
  m_fileSystem.RaiseOnDeletion("C:\\raising.db");

  // 3.db comes after the raising file and is still removed, so the error does not leave the pass.
  EXPECT_EQ(Delete(false), 2);

  EXPECT_EQ(States(), (std::vector<EntryState>{Deleted, Selected, Deleted}));
  EXPECT_TRUE(OnDisk("C:\\raising.db"));
  ASSERT_TRUE(m_list.NotRemoved(1).has_value());
  EXPECT_EQ(m_list.NotRemoved(1)->outcome, Outcome::Refused);
  // The number carried by the error is kept with the entry, as it is for a plain refusal.
  EXPECT_EQ(m_list.NotRemoved(1)->systemError, EIO);
  EXPECT_EQ(m_progress.FilesNotRemoved(), (std::vector<test_support::ScriptedProgress::FileOutcome>{
                                              {"C:\\raising.db", Outcome::Refused}}));
}

TEST_F(DeletionEngineTest, RecycleModeHandsEverySelectedFileToTheShellInOneCall) {
  // Two files share the name cache.db on different drives, so results must be matched to entries
  // by full path or position, not by file name.
  AddEntry("C:\\a\\cache.db");
  AddEntry("C:\\b.db", Unchecked);
  AddEntry("C:\\c.db", Deleted, false);
  AddEntry("D:\\cache.db");
  AddEntry("D:\\e.db");
  std::vector<std::size_t> deletedAtEachPump;
  m_progress.OnPump([&](int) { deletedAtEachPump.push_back(DeletedCount()); });

  EXPECT_EQ(Delete(true, true), 3);

  ASSERT_EQ(m_shell.DeleteCalls().size(), 1u);
  EXPECT_EQ(m_shell.DeleteCalls()[0].paths,
            (std::vector<std::string>{"C:\\a\\cache.db", "D:\\cache.db", "D:\\e.db"}));
  EXPECT_EQ(m_shell.DeleteCalls()[0].flags, 0x0054u);
  EXPECT_EQ(States(), (std::vector<EntryState>{Deleted, Unchecked, Deleted, Deleted, Deleted}));
  EXPECT_EQ(m_progress.Statuses(),
            (std::vector<std::string>{"C:\\a\\cache.db", "D:\\cache.db", "D:\\e.db"}));
  // c.db counts from the start. Here the window runs after an entry is disabled, so the first pump
  // already sees 2, where permanent mode would see 1.
  EXPECT_EQ(deletedAtEachPump, (std::vector<std::size_t>{2, 3, 4}));
}

TEST_F(DeletionEngineTest, RecycleModeDisablesExactlyTheFilesTheShellRemoved) {
  struct Case {
    const char* description;
    std::vector<std::string> keptByTheShell;
    std::vector<EntryState> states;
  };
  const std::vector<Case> cases = {
      {"shell refuses every file",
       {"C:\\1.db", "C:\\2.db", "C:\\3.db"},
       {Selected, Selected, Selected}},
      {"shell stops after the first file", {"C:\\2.db", "C:\\3.db"}, {Deleted, Selected, Selected}},
      {"shell keeps the middle file", {"C:\\2.db"}, {Deleted, Selected, Deleted}},
      {"shell takes every file", {}, {Deleted, Deleted, Deleted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case has its own disk, shell and list, so files kept or removed in one cannot affect
    // the next.
    test_support::FakeFileSystem fileSystem;
    fileSystem.AddDrive('C', platform::DriveFixed);
    test_support::FakeShell shell(&fileSystem);
    for (const std::string& kept : c.keptByTheShell) {
      shell.KeepFile(kept);
    }
    MemoryResultList list;
    for (const char* path : {"C:\\1.db", "C:\\2.db", "C:\\3.db"}) {
      fileSystem.AddFile(path);
      list.Append(path, true);
    }

    const std::int64_t removed =
        DeleteSelectedEntries(list, true, false, m_progress, fileSystem, shell);

    std::vector<EntryState> states;
    std::int64_t disabled = 0;
    for (std::size_t index = 0; index < list.Count(); ++index) {
      states.push_back({list.Checked(index), list.Enabled(index)});
      disabled += list.Enabled(index) ? 0 : 1;
      // An entry may be disabled only if its own file left the disk, so a count that is right with
      // the wrong entries disabled would fail here.
      EXPECT_EQ(list.Enabled(index), fileSystem.Find(list.Text(index)) != nullptr);
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(removed, disabled);
  }
}

TEST_F(DeletionEngineTest, APassStopsWhenTheListIsEmptiedAndRefilledWhileTheWindowRuns) {
  struct Case {
    bool useRecycleBin;
    int emptiedAtPump;
    std::int64_t removed;
  };
  // Emptied at pump 1, permanent mode has removed nothing yet, while recycle mode has settled one
  // entry; at pump 2 the counts are 1 and 2. Recycle mode returns the entries settled before it
  // stopped, although the shell was handed all three files.
  for (const Case& c : {Case{false, 1, 0}, Case{false, 2, 1}, Case{true, 1, 1}, Case{true, 2, 2}}) {
    SCOPED_TRACE(testing::Message() << (c.useRecycleBin ? "recycle bin" : "permanent")
                                    << ", emptied at pump " << c.emptiedAtPump);
    test_support::FakeFileSystem fileSystem;
    fileSystem.AddDrive('C', platform::DriveFixed);
    test_support::FakeShell shell(&fileSystem);
    test_support::ScriptedProgress progress;
    MemoryResultList list;
    for (const char* path : {"C:\\old\\1.db", "C:\\old\\2.db", "C:\\old\\3.db"}) {
      fileSystem.AddFile(path);
      list.Append(path, true);
    }
    // One path more than the old list had: the old positions remain valid, so a pass that checked
    // only its index against the count would go on and delete new files.
    const std::vector<std::string> newPaths = {"C:\\new\\1.db", "C:\\new\\2.db", "C:\\new\\3.db",
                                               "C:\\new\\4.db"};
    progress.OnPump([&](int pump) {
      if (pump == c.emptiedAtPump) {
        list.Clear();
        for (const std::string& path : newPaths) {
          fileSystem.AddFile(path);
          list.Append(path, true);
        }
      }
    });

    EXPECT_EQ(DeleteSelectedEntries(list, c.useRecycleBin, false, progress, fileSystem, shell),
              c.removed);

    ASSERT_EQ(list.Count(), newPaths.size());
    for (std::size_t index = 0; index < list.Count(); ++index) {
      EXPECT_TRUE(list.Enabled(index)) << index;
      EXPECT_NE(fileSystem.Find(newPaths[index]), nullptr) << newPaths[index];
    }
    // The pass ends at the pump that emptied the list, without running the window again.
    EXPECT_EQ(progress.PumpCount(), c.emptiedAtPump);
  }
}

TEST_F(DeletionEngineTest, PermanentModeObeysCheckMarksChangedBeforeThePassReachesThem) {
  AddEntry("C:\\1.db");
  AddEntry("C:\\2.db");
  AddEntry("C:\\3.db", Unchecked);
  // The first pump comes after 1.db was chosen and before it is deleted, so the swap affects the
  // two entries that follow.
  m_progress.OnPump([&](int pump) {
    if (pump == 1) {
      m_list.SetChecked(1, false);
      m_list.SetChecked(2, true);
    }
  });

  // 1.db and 3.db go: check marks are read when the pass reaches an entry, not gathered at the
  // start.
  EXPECT_EQ(Delete(false), 2);

  EXPECT_EQ(States(), (std::vector<EntryState>{Deleted, Unchecked, Deleted}));
}

TEST(RecycleFilesTest, HandsThePathsToTheShellInOneCallAndMakesNoCallForNoPath) {
  // No file system stands behind this shell, so its answers depend on KeepFile alone.
  test_support::FakeShell shell;
  shell.KeepFile("C:\\DATA\\kept.db", EPERM);

  EXPECT_TRUE(RecycleFiles(shell, {}).empty());
  EXPECT_TRUE(shell.DeleteCalls().empty());

  // Results come back in the order of the paths, one for each, so a caller can pair them by index.
  const std::vector<platform::DeleteResult> results =
      RecycleFiles(shell, {"C:\\DATA\\Thumbs.db", "C:\\DATA\\kept.db"});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0]);
  EXPECT_EQ(results[1].outcome, platform::DeleteResult::Outcome::Refused);
  EXPECT_EQ(results[1].systemError, EPERM);
  // Still one call in all, as the empty request before it made none.
  ASSERT_EQ(shell.DeleteCalls().size(), 1u);
  EXPECT_EQ(shell.DeleteCalls()[0].paths,
            (std::vector<std::string>{"C:\\DATA\\Thumbs.db", "C:\\DATA\\kept.db"}));
  EXPECT_EQ(shell.DeleteCalls()[0].flags, 0x0054u);
}

}  // namespace
}  // namespace core
