/*
 * Checks that a deletion takes a listed file only if it is still the one the search met, both for
 * good and through the shell. A test puts files on a fake drive, runs a real search that fills the
 * result list, changes the disk, then deletes from that same list. The change has to come between
 * the two steps, since the deletion compares what is on disk with what the search recorded. The
 * outcome is then read from the list, the disk and the progress reports together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DeletionEngine.h"
#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "platform/linux/qt/LinuxLocale.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeShell.h"
#include "tests/support/ScriptedProgress.h"

namespace core {
namespace {

using platform::AttributeDirectory;
using platform::AttributeReadOnly;
using Outcome = platform::DeleteResult::Outcome;
using Report = test_support::ScriptedProgress::FileOutcome;

constexpr char Listed[] = "C:\\DATA\\Thumbs.db";

// A fake C: drive whose files a search lists, to be changed or not before the deletion.
struct SearchedDrive {
  // The birth time setting belongs to the medium, so it is taken out, changed and put back before
  // a test adds its files.
  explicit SearchedDrive(bool keepsBirthTime = true) {
    m_fileSystem.AddDrive('C', platform::DriveFixed);
    auto medium = m_fileSystem.TakeMedium('C');
    medium->keepsBirthTime = keepsBirthTime;
    m_fileSystem.InsertMedium('C', std::move(*medium));
  }

  // The engine lives for this call alone; its matches stay in m_list for Delete. The lower-case
  // pattern still finds Thumbs.db, as case does not count in the match.
  void Search() {
    const std::vector<std::string> filterEntries;
    SearchEngine engine(
        {m_fileSystem, m_locale, m_list, m_progress, m_state, m_options, filterEntries});
    engine.SearchFolderTree("C:\\DATA", "thumbs.db");
  }

  std::int64_t Delete(bool useRecycleBin, bool readOnlyFiles = false) {
    return DeleteSelectedEntries(m_list, useRecycleBin, readOnlyFiles, m_progress, m_fileSystem,
                                 m_shell);
  }

  test_support::FakeFileSystem m_fileSystem;
  // Works on the same fake disk, so a file recycled through the shell is also gone from
  // m_fileSystem.
  test_support::FakeShell m_shell{&m_fileSystem};
  test_support::ScriptedProgress m_progress;
  platform::linux_fs::LinuxLocale m_locale;
  MemoryResultList m_list;
  SearchState m_state;
  Options m_options;
};

class ChangedFilesTest : public testing::Test, protected SearchedDrive {};

TEST(ChangedFilesTableTest, OnlyTheFileTheSearchSawGoesInBothModes) {
  using Change = std::function<void(test_support::FakeFileSystem&)>;
  struct Case {
    std::string name;
    bool keepsBirthTime;
    Change change;
    bool goes;
  };
  // The newcomer has the path and, unless it is a folder, the size of 10 of the file searched, so
  // neither tells them apart.
  const auto replaceBy = [](std::uint32_t attributes) {
    return [attributes](test_support::FakeFileSystem& fileSystem) {
      fileSystem.RemoveEntry(Listed);
      if ((attributes & AttributeDirectory) != 0) {
        fileSystem.AddFolder(Listed);
      } else {
        fileSystem.AddFile(Listed, 10, attributes);
      }
    };
  };
  // The size goes from 10 to 20, yet it is the same file: a birth time proves that, and without
  // one the file is left in doubt.
  const Change rewrite = [](test_support::FakeFileSystem& fileSystem) {
    fileSystem.RewriteFile(Listed, 20);
  };
  const Change recreate = [](test_support::FakeFileSystem& fileSystem) {
    fileSystem.RecreateFile(Listed);
  };
  const std::vector<Case> cases = {
      {"untouched", true, [](test_support::FakeFileSystem&) {}, true},
      {"untouched, no birth time", false, [](test_support::FakeFileSystem&) {}, true},
      {"rewritten in place", true, rewrite, true},
      {"rewritten in place, no birth time", false, rewrite, false},
      {"made again with its inode number", true, recreate, false},
      {"made again with its inode number, no birth time", false, recreate, false},
      {"replaced by another file", true, replaceBy(platform::AttributeArchive), false},
      {"replaced by a link", true, replaceBy(platform::AttributeReparsePoint), false},
      {"replaced by a folder", true, replaceBy(AttributeDirectory), false},
  };
  for (const Case& c : cases) {
    for (const bool useRecycleBin : {false, true}) {
      SCOPED_TRACE(c.name + (useRecycleBin ? ", recycle bin" : ", permanent"));
      SearchedDrive drive(c.keepsBirthTime);
      drive.m_fileSystem.AddFile(Listed, 10);
      drive.Search();
      ASSERT_EQ(drive.m_list.Count(), 1u);
      c.change(drive.m_fileSystem);

      EXPECT_EQ(drive.Delete(useRecycleBin), c.goes ? 1 : 0);

      // A removed file has its entry disabled but still checked; a file left keeps its entry
      // enabled, so a later pass can try it again.
      EXPECT_EQ(drive.m_list.Enabled(0), !c.goes);
      EXPECT_TRUE(drive.m_list.Checked(0));
      EXPECT_EQ(drive.m_fileSystem.Find(Listed) != nullptr, !c.goes);
      const std::vector<Report> expected =
          c.goes ? std::vector<Report>{} : std::vector<Report>{{Listed, Outcome::Changed}};
      EXPECT_EQ(drive.m_progress.FilesNotRemoved(), expected);
    }
  }
}

// The read-only attribute is cleared only on the file the search saw: a read-only file that took
// its name keeps its attribute.
TEST_F(ChangedFilesTest, ReadOnlyFilesLeavesTheAttributesOfAFileThatTookTheListedName) {
  m_fileSystem.AddFile(Listed, 10, AttributeReadOnly);
  Search();
  m_fileSystem.RemoveEntry(Listed);
  m_fileSystem.AddFile(Listed, 10, AttributeReadOnly);

  // The identity must be compared before the read-only bit is cleared, or the newcomer would lose
  // its attribute even though it stays.
  EXPECT_EQ(Delete(false, true), 0);

  EXPECT_EQ(m_fileSystem.GetFileAttributes(Listed), AttributeReadOnly);
  EXPECT_EQ(m_progress.FilesNotRemoved(), (std::vector<Report>{{Listed, Outcome::Changed}}));
}

// Each file of the one shell call carries its own identity: the changed one in the middle stays,
// the files around it go.
TEST_F(ChangedFilesTest, TheShellGetsOneIdentityPerFileInListOrder) {
  for (const char* path :
       {"C:\\DATA\\a\\Thumbs.db", "C:\\DATA\\b\\Thumbs.db", "C:\\DATA\\c\\Thumbs.db"}) {
    m_fileSystem.AddFile(path, 10);
  }
  Search();
  m_fileSystem.RecreateFile("C:\\DATA\\b\\Thumbs.db");

  EXPECT_EQ(Delete(true), 2);

  ASSERT_EQ(m_shell.DeleteCalls().size(), 1u);
  // The changed file is handed over too: three paths carry three identities, and two files go.
  EXPECT_EQ(m_shell.DeleteCalls()[0].identities.size(), 3u);
  EXPECT_EQ(m_list.Enabled(1), true);
  EXPECT_EQ(m_list.Enabled(0) || m_list.Enabled(2), false);
  EXPECT_EQ(m_progress.FilesNotRemoved(),
            (std::vector<Report>{{"C:\\DATA\\b\\Thumbs.db", Outcome::Changed}}));
}

}  // namespace
}  // namespace core
