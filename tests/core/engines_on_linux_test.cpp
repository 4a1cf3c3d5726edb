#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/DeletionEngine.h"
#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/Trash.h"
#include "platform/linux/qt/LinuxLocale.h"
#include "tests/support/DeepFolders.h"
#include "tests/support/ResultListTexts.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/TemporaryDrive.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using platform::linux_fs::LinuxFileSystem;

// A temporary folder presented as drive D:, searched and cleared through the Linux platform.
class EnginesOnLinuxTest : public testing::Test {
 protected:
  // The user's shell; the drive's trash lies in the test's own folder.
  platform::linux_fs::LinuxShell MakeShell() {
    return platform::linux_fs::MakeLinuxShell(*m_fileSystem);
  }

  void Search(const std::string& folder) {
    SearchEngine engine(
        {*m_fileSystem, m_locale, m_results, m_progress, m_state, m_options, m_filterEntries});
    engine.SearchFolderTree(folder, "thumbs.db");
  }

  std::vector<bool> EnabledFlags() const {
    std::vector<bool> flags;
    for (std::size_t index = 0; index < m_results.Count(); ++index) {
      flags.push_back(m_results.Enabled(index));
    }
    return flags;
  }

  test_support::TemporaryDrive m_drive;
  const fs::path& m_folder = m_drive.Folder();
  const fs::path& m_volume = m_drive.Volume();
  LinuxFileSystem* m_fileSystem = &m_drive.FileSystem();
  platform::linux_fs::LinuxLocale m_locale;
  MemoryResultList m_results;
  test_support::ScriptedProgress m_progress;
  SearchState m_state;
  Options m_options;
  std::vector<std::string> m_filterEntries;
};

TEST_F(EnginesOnLinuxTest, SearchesAFolderAndDeletesWhatItFound) {
  m_drive.MakeFile("Photos/Thumbs.db", "abc");
  m_drive.MakeFile("Photos/keep.jpg", "keep");
  m_drive.MakeFile("Photos/.vacances/THUMBS.DB", "12345");
  m_drive.MakeFile("Photos/été/thumbs.db", "1234567");
  const fs::path readOnly = m_drive.MakeFile("Photos/Lecture seule/thumbs.db", "1");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  Search("D:\\Photos\\");

  EXPECT_EQ(test_support::EntryTexts(m_results), (std::vector<std::string>{
                                                     "D:\\Photos\\Thumbs.db",
                                                     "D:\\Photos\\.vacances\\THUMBS.DB",
                                                     "D:\\Photos\\Lecture seule\\thumbs.db",
                                                     "D:\\Photos\\été\\thumbs.db",
                                                 }));
  EXPECT_EQ(m_state.FoundCount, 4);
  EXPECT_EQ(m_state.FoundTotal, 3 + 5 + 1 + 7);

  platform::linux_fs::LinuxShell shell = MakeShell();
  EXPECT_EQ(DeleteSelectedEntries(m_results, false, false, m_progress, *m_fileSystem, shell), 3);
  EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, true, false}));
  EXPECT_TRUE(fs::exists(readOnly));

  EXPECT_EQ(DeleteSelectedEntries(m_results, false, true, m_progress, *m_fileSystem, shell), 1);
  EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, false, false}));
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(m_volume)) {
    if (entry.is_regular_file()) {
      left.push_back(fs::relative(entry.path(), m_volume).string());
    }
  }
  EXPECT_EQ(left, std::vector<std::string>{"Photos/keep.jpg"});
}

// Each folder is opened from the one above it: neither the depth nor a path longer than the
// system takes at once stops the walk or the deletion.
TEST_F(EnginesOnLinuxTest, SearchesAndDeletesBelowAPathLongerThanTheSystemTakesAtOnce) {
  for (const bool useRecycleBin : {false, true}) {
    SCOPED_TRACE(useRecycleBin ? "to the trash" : "for good");
    m_drive.MakeFile("Thumbs.db");
    const test_support::DeepFolders deep(m_volume, useRecycleBin ? "rr" : "dd", 1400, "Thumbs.db");
    ASSERT_GT(deep.UnixPathLength(), std::size_t{PATH_MAX});

    m_results.Clear();
    Search("D:\\");

    EXPECT_EQ(
        test_support::EntryTexts(m_results),
        (std::vector<std::string>{"D:\\Thumbs.db", deep.DeepestDosFolder("D:\\") + "Thumbs.db"}));
    EXPECT_EQ(m_progress.UnlistedFolders(), std::vector<std::string>());
    platform::linux_fs::LinuxShell shell = MakeShell();
    EXPECT_EQ(
        DeleteSelectedEntries(m_results, useRecycleBin, false, m_progress, *m_fileSystem, shell),
        2);
    EXPECT_FALSE(deep.FileExists());
  }
}

// "data" beside "DATA", as a new user met it: the folder searched is the one named, and a listed
// file replaced by one differing only in case is left, both deleted for good and to the trash.
TEST_F(EnginesOnLinuxTest, TwinsThatDifferOnlyInCaseAreNeverTakenForEachOther) {
  m_drive.MakeFile("x/data/thumbs.db", "a");
  const fs::path twin = m_drive.MakeFile("x/DATA/Thumbs.db", "b");
  Search("D:\\x\\data\\");
  EXPECT_EQ(test_support::EntryTexts(m_results),
            std::vector<std::string>{"D:\\x\\data\\thumbs.db"});

  fs::rename(m_volume / "x" / "data" / "thumbs.db", m_volume / "x" / "data" / "THUMBS.DB");
  platform::linux_fs::LinuxShell shell = MakeShell();
  for (const bool useRecycleBin : {false, true}) {
    EXPECT_EQ(
        DeleteSelectedEntries(m_results, useRecycleBin, true, m_progress, *m_fileSystem, shell), 0);
  }
  EXPECT_TRUE(fs::exists(m_volume / "x" / "data" / "THUMBS.DB"));
  EXPECT_TRUE(fs::exists(twin));
}

TEST_F(EnginesOnLinuxTest, RecyclesIntoTheTrashOfTheUsersDataFolder) {
  platform::linux_fs::LinuxShell shell = MakeShell();
  m_drive.MakeFile("Cache/Thumbs.db", "abc");
  m_drive.MakeFile("Cache/Sous-dossier/thumbs.db", "de");
  m_drive.MakeFile("Cache/photo.jpg", "keep");

  Search("D:\\");
  ASSERT_EQ(m_results.Count(), 2u);
  EXPECT_EQ(DeleteSelectedEntries(m_results, true, false, m_progress, *m_fileSystem, shell), 2);

  EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false}));
  EXPECT_FALSE(fs::exists(m_volume / "Cache/Thumbs.db"));
  EXPECT_FALSE(fs::exists(m_volume / "Cache/Sous-dossier/thumbs.db"));
  EXPECT_TRUE(fs::exists(m_volume / "Cache/photo.jpg"));
  const fs::path trashFolder = m_drive.Trash();
  EXPECT_TRUE(fs::exists(trashFolder / "files" / "Thumbs.db"));
  EXPECT_TRUE(fs::exists(trashFolder / "files" / "thumbs.db"));
  EXPECT_TRUE(fs::exists(trashFolder / "info" / "Thumbs.db.trashinfo"));
  EXPECT_TRUE(fs::exists(trashFolder / "info" / "thumbs.db.trashinfo"));
}

// Takes, for its life, every descriptor the process may still open but `spare` of them, as the
// rest of a program that keeps many files open would.
class DescriptorShortage {
 public:
  explicit DescriptorShortage(int spare) {
    ::getrlimit(RLIMIT_NOFILE, &m_limit);
    // A few more than are open, so that taking them all is quick.
    rlimit lowered = m_limit;
    lowered.rlim_cur = std::min<rlim_t>(m_limit.rlim_cur, OpenCount() + 64);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
         fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
      m_taken.push_back(fd);
    }
    for (int given = 0; given < spare && !m_taken.empty(); ++given) {
      ::close(m_taken.back());
      m_taken.pop_back();
    }
  }
  ~DescriptorShortage() {
    for (const int fd : m_taken) {
      ::close(fd);
    }
    ::setrlimit(RLIMIT_NOFILE, &m_limit);
  }
  DescriptorShortage(const DescriptorShortage&) = delete;
  DescriptorShortage& operator=(const DescriptorShortage&) = delete;

 private:
  static rlim_t OpenCount() {
    const fs::path open = "/proc/self/fd";
    return static_cast<rlim_t>(
        std::distance(fs::directory_iterator(open), fs::directory_iterator()));
  }

  rlimit m_limit{};
  std::vector<int> m_taken;
};

// The rest of the process has taken every descriptor but a few: the walk lets go of those it
// keeps and waits for its own to close rather than give up a folder, on a disk, where the search
// reads alone, and on a network drive, where readers work ahead of it.
TEST(EnginesShortOfDescriptorsTest, AFewDescriptorsLeftFindWhatAnUnlimitedSearchFinds) {
  test_support::TemporaryDrive drive(true);
  // Four levels of three folders below "tree": a walk keeps open the folders on the way to the
  // one it lists.
  std::vector<fs::path> folders = {"tree"};
  for (std::size_t made = 0; made < folders.size(); ++made) {
    if (std::distance(folders[made].begin(), folders[made].end()) <= 4) {
      for (const char* name : {"a", "b", "c"}) {
        folders.push_back(folders[made] / name);
      }
    }
  }
  for (const fs::path& volume : {drive.Volume(), drive.NetworkVolume()}) {
    for (const fs::path& folder : folders) {
      fs::create_directories(volume / folder);
      std::ofstream(volume / folder / "Thumbs.db") << "x";
    }
  }
  platform::linux_fs::LinuxLocale locale;
  const Options options;
  const std::vector<std::string> filterEntries;
  for (const char* top : {"D:\\tree", "E:\\tree"}) {
    SCOPED_TRACE(top);
    const auto search = [&](test_support::ScriptedProgress& progress) {
      MemoryResultList results;
      SearchState state;
      SearchEngine engine(
          {drive.FileSystem(), locale, results, progress, state, options, filterEntries});
      engine.SearchFolderTree(top, "thumbs.db");
      return test_support::EntryTexts(results);
    };
    test_support::ScriptedProgress unlimitedProgress;
    const std::vector<std::string> unlimited = search(unlimitedProgress);
    ASSERT_EQ(unlimited.size(), folders.size());

    test_support::ScriptedProgress progress;
    std::vector<std::string> found;
    {
      const DescriptorShortage shortage(4);
      found = search(progress);
    }
    EXPECT_EQ(found, unlimited);
    EXPECT_EQ(progress.UnlistedFolders(), std::vector<std::string>());
    EXPECT_TRUE(progress.FailedFolders().empty());
  }
}

// With a single descriptor left once the walk has begun, a folder below the top one cannot be
// opened from its own: the search still ends, and each folder it could not read is named with its
// cause, so that every match not found lies below one of them.
TEST(EnginesShortOfDescriptorsTest, FoldersThatNoDescriptorIsLeftForAreNamedWithTheirCause) {
  test_support::TemporaryDrive drive(true);
  for (const fs::path& volume : {drive.Volume(), drive.NetworkVolume()}) {
    for (const char* folder : {"tree/a/a", "tree/a/b", "tree/b/a", "tree/b/b"}) {
      fs::create_directories(volume / folder);
      std::ofstream(volume / folder / "Thumbs.db") << "x";
    }
  }
  platform::linux_fs::LinuxLocale locale;
  const Options options;
  const std::vector<std::string> filterEntries;
  for (const char* top : {"D:\\tree", "E:\\tree"}) {
    SCOPED_TRACE(top);
    const auto search = [&](test_support::ScriptedProgress& progress) {
      MemoryResultList results;
      SearchState state;
      SearchEngine engine(
          {drive.FileSystem(), locale, results, progress, state, options, filterEntries});
      engine.SearchFolderTree(top, "thumbs.db");
      return test_support::EntryTexts(results);
    };
    test_support::ScriptedProgress unlimitedProgress;
    const std::vector<std::string> unlimited = search(unlimitedProgress);
    ASSERT_EQ(unlimited.size(), 4u);
    // A search of a folder that does not exist meets, while descriptors are still there, the
    // kind of walked folder that a top no descriptor is left for gives: the undefined-behaviour
    // sanitizer opens a pipe the first time it checks a type, and would take that type for an
    // invalid one with none left.
    {
      test_support::ScriptedProgress missingProgress;
      MemoryResultList results;
      SearchState state;
      SearchEngine engine(
          {drive.FileSystem(), locale, results, missingProgress, state, options, filterEntries});
      engine.SearchFolderTree(std::string(top) + "\\missing", "thumbs.db");
      EXPECT_EQ(results.Count(), 0u);
    }

    test_support::ScriptedProgress progress;
    std::vector<std::string> found;
    {
      const DescriptorShortage shortage(2);
      found = search(progress);
    }
    EXPECT_FALSE(progress.UnlistedFolders().empty());
    EXPECT_EQ(progress.ListingErrors(),
              std::vector<int>(progress.UnlistedFolders().size(), EMFILE));
    for (const std::string& match : unlimited) {
      const bool isFound = std::find(found.begin(), found.end(), match) != found.end();
      const bool belowUnlisted =
          std::any_of(progress.UnlistedFolders().begin(), progress.UnlistedFolders().end(),
                      [&](const std::string& folder) { return match.starts_with(folder); });
      EXPECT_TRUE(isFound != belowUnlisted) << match;
    }
  }
}

}  // namespace
}  // namespace core
