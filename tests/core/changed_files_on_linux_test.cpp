/*
 * Checks that a deletion removes a listed file only if it is still the one the search found.
 * Cases() pairs each change with its expected result, and ChangedDrive holds the drive, the result
 * list and the recorded progress that the steps share. The steps must run as Search,
 * ChangeListedFiles, Delete, since each relies on what the one before left. The test does this
 * once per deletion mode, then compares the list, the disk, the trash and the reports with the
 * table.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/DeletionEngine.h"
#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/Trash.h"
#include "platform/linux/qt/LinuxLocale.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/TemporaryDrive.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using Outcome = platform::DeleteResult::Outcome;

// A file that cannot be opened reads as an empty text, which differs from every text expected
// here.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Opening truncates an existing file but keeps its inode, which is what makes "rewritten" a change
// in place; a missing file is created.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// statx can succeed without supplying the birth time, so the returned mask has to be checked as
// well as the result.
bool KeepsBirthTime(const fs::path& file) {
  struct statx status {};
  return ::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &status) == 0 &&
         (status.stx_mask & STATX_BTIME) != 0;
}

// What happens to a listed file between the search and the deletion. Each case has a folder of
// its own on drive D:, holding the listed "Thumbs.db" with the text "listed <folder>".
struct Case {
  // Also the key that ties a case to its path, its first text and its entry in the list, so it
  // must be unique.
  std::string folder;
  std::function<void(const fs::path& listed, const fs::path& outside)> change;
  // Holds where the file system keeps birth times; the test overrides it for "rewritten"
  // elsewhere, which is why that case carries reports too.
  bool goes;
  Outcome permanentReport;  // why a file that stays is reported as left
  Outcome recycleReport;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"untouched", [](const fs::path&, const fs::path&) {}, true, {}, {}},
      {"rewritten",
       [](const fs::path& listed, const fs::path&) {
         // Size and modification time change, but it is still the same file, so it is expected to
         // go.
         WriteText(listed, "rewritten in place, longer now");
       },
       true, Outcome::Changed, Outcome::Changed},
      {"made again",
       [](const fs::path& listed, const fs::path&) {
         // Removed and made at once, as ext4 often hands the freed inode number to the next file.
         fs::remove(listed);
         WriteText(listed, "made again");
       },
       false, Outcome::Changed, Outcome::Changed},
      {"new file",
       [](const fs::path& listed, const fs::path&) {
         // The renamed file still occupies its inode, so the new one is sure to get a different
         // number.
         fs::rename(listed, listed.parent_path() / "moved away");
         WriteText(listed, "another file");
       },
       false, Outcome::Changed, Outcome::Changed},
      {"link",
       [](const fs::path& listed, const fs::path& outside) {
         fs::remove(listed);
         // The target has the listed name and really exists, so following the link would reach a
         // file outside the drive.
         fs::create_symlink(outside / "Thumbs.db", listed);
       },
       false, Outcome::Changed, Outcome::Changed},
      {"folder",
       [](const fs::path& listed, const fs::path&) {
         fs::remove(listed);
         fs::create_directory(listed);
       },
       false, Outcome::Changed, Outcome::Changed},
      {"read-only",
       [](const fs::path& listed, const fs::path&) {
         fs::remove(listed);
         // Written before the mode is changed, because an ordinary user could not open a read-only
         // file for writing.
         WriteText(listed, "another read-only file");
         fs::permissions(listed, fs::perms::owner_read);
       },
       false, Outcome::Changed, Outcome::Changed},
  };
  return cases;
}

// A temporary drive D: searched for "thumbs.db", its files changed as the cases say, then
// cleared through the Linux platform with ReadOnlyFiles on. Beside the drive, an outside folder
// that links may point to, and the trash.
struct ChangedDrive {
  // The drive gets one file per case plus one more, "folder on the path", which is not in the
  // table because there it is the parent folder that changes. The read-only mode is set here so
  // that the search already sees it.
  ChangedDrive() {
    fs::create_directories(m_outside / "other");
    WriteText(m_outside / "Thumbs.db", "outside");
    WriteText(m_outside / "other" / "Thumbs.db", "outside other");
    for (const Case& c : Cases()) {
      m_drive.MakeFile(c.folder + "/Thumbs.db", "listed " + c.folder);
    }
    fs::permissions(Listed("read-only"), fs::perms::owner_read);
    m_drive.MakeFile("folder on the path/inner/Thumbs.db", "listed folder on the path");
  }

  fs::path Listed(const std::string& folder) const {
    return m_drive.Volume() / folder / "Thumbs.db";
  }

  void Search() {
    SearchEngine engine(
        {m_drive.FileSystem(), m_locale, m_results, m_progress, m_state, m_options, m_entries});
    engine.SearchFolderTree("D:\\", "thumbs.db");
  }

  void ChangeListedFiles() {
    for (const Case& c : Cases()) {
      c.change(Listed(c.folder), m_outside);
    }
    // A folder on the path replaced by a link to another folder that holds a file of that name.
    fs::rename(m_drive.Volume() / "folder on the path" / "inner",
               m_drive.Volume() / "folder on the path" / "moved away");
    // The earlier rename has freed this name. The listed path now leads through the link to an
    // outside file with the same name.
    fs::create_directory_symlink(m_outside / "other",
                                 m_drive.Volume() / "folder on the path" / "inner");
  }

  // Returns the number of files removed. The files that stay are reported through m_progress, and
  // the entries of m_results are updated.
  std::int64_t Delete(bool useRecycleBin) {
    platform::linux_fs::LinuxShell shell = platform::linux_fs::MakeLinuxShell(m_drive.FileSystem());
    return DeleteSelectedEntries(m_results, useRecycleBin, true, m_progress, m_drive.FileSystem(),
                                 shell);
  }

  // A missing path is recorded as a failure that does not stop the test; the index 0 returned then
  // only lets it go on.
  std::size_t IndexOf(const std::string& path) const {
    for (std::size_t index = 0; index < m_results.Count(); ++index) {
      if (m_results.Text(index) == path) {
        return index;
      }
    }
    ADD_FAILURE() << path << " was not listed";
    return 0;
  }

  // Trashed files are identified by content, since they all had the same name and cannot all keep
  // it in one folder. No trash folder gives an empty set.
  std::multiset<std::string> TrashedTexts() const {
    std::multiset<std::string> texts;
    if (fs::exists(m_trash / "files")) {
      for (const auto& entry : fs::directory_iterator(m_trash / "files")) {
        texts.insert(entry.is_regular_file() ? ReadText(entry.path()) : "not a plain file");
      }
    }
    return texts;
  }

  std::multiset<std::string> TrashInfoPaths() const {
    std::multiset<std::string> paths;
    if (fs::exists(m_trash / "info")) {
      for (const auto& entry : fs::directory_iterator(m_trash / "info")) {
        const std::string text = ReadText(entry.path());
        // Skips the five characters of "Path=", so that the text up to the end of the line is the
        // original path.
        const auto start = text.find("Path=") + 5;
        paths.insert(text.substr(start, text.find('\n', start) - start));
      }
    }
    return paths;
  }

  // Must stay ahead of m_outside and m_trash: members are initialised in the order of declaration,
  // and both are computed from the drive.
  test_support::TemporaryDrive m_drive;
  const fs::path m_outside = m_drive.Folder() / "outside";
  const fs::path m_trash = m_drive.Trash();
  platform::linux_fs::LinuxLocale m_locale;
  MemoryResultList m_results;
  test_support::ScriptedProgress m_progress;
  SearchState m_state;
  Options m_options;
  std::vector<std::string> m_entries;
};

TEST(ChangedFilesOnLinuxTest, OnlyTheUntouchedFilesGoAndNothingUnlistedReachesTheTrash) {
  for (const bool useRecycleBin : {false, true}) {
    SCOPED_TRACE(useRecycleBin ? "recycle bin" : "permanent");
    ChangedDrive drive;
    // Asked of a file on the drive itself, because the answer depends on the file system that
    // holds it.
    const bool birthTime = KeepsBirthTime(drive.Listed("untouched"));
    drive.Search();
    // One entry per case, plus the file under "folder on the path".
    ASSERT_EQ(drive.m_results.Count(), Cases().size() + 1);
    drive.ChangeListedFiles();

    const std::int64_t removed = drive.Delete(useRecycleBin);

    std::multiset<std::string> infoPaths;
    // Its folder moved away, the file is no longer at its path: not found in both modes.
    std::multiset<test_support::ScriptedProgress::FileOutcome> reports = {
        {"D:\\folder on the path\\inner\\Thumbs.db", Outcome::NotFound}};
    std::int64_t gone = 0;
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.folder);
      // Without a birth time, a file rewritten in place cannot be told from a new one.
      const bool goes = c.goes && (birthTime || c.folder != "rewritten");
      const fs::path listed = drive.Listed(c.folder);
      const std::size_t index = drive.IndexOf("D:\\" + c.folder + "\\Thumbs.db");
      // A removed entry is disabled but keeps its check mark; one that stays remains enabled.
      EXPECT_EQ(drive.m_results.Enabled(index), !goes);
      EXPECT_TRUE(drive.m_results.Checked(index));
      // symlink_status does not follow links, so the replacing link itself counts as present.
      EXPECT_EQ(fs::symlink_status(listed).type() != fs::file_type::not_found, !goes);
      if (goes) {
        ++gone;
        infoPaths.insert(listed.string());
      } else {
        reports.emplace("D:\\" + c.folder + "\\Thumbs.db",
                        useRecycleBin ? c.recycleReport : c.permanentReport);
      }
    }
    if (useRecycleBin) {
      // The rewritten file must arrive with its new text, while a replacement or an outside file
      // that was trashed by mistake would show up as an extra text.
      std::multiset<std::string> trashed = {"listed untouched"};
      if (birthTime) {
        trashed.insert("rewritten in place, longer now");
      }
      EXPECT_EQ(drive.TrashedTexts(), trashed);
      EXPECT_EQ(drive.TrashInfoPaths(), infoPaths);
    }
    EXPECT_EQ(removed, gone);
    EXPECT_EQ(ReadText(drive.m_outside / "Thumbs.db"), "outside");
    EXPECT_EQ(ReadText(drive.m_outside / "other" / "Thumbs.db"), "outside other");
    EXPECT_EQ(ReadText(drive.Listed("made again")), "made again");
    EXPECT_EQ(ReadText(drive.Listed("new file")), "another file");
    EXPECT_TRUE(fs::is_symlink(drive.Listed("link")));
    // Looks at the entry itself, so a link to a folder would not pass for the folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(drive.Listed("folder"))));
    EXPECT_EQ(fs::status(drive.Listed("read-only")).permissions() & fs::perms::owner_write,
              fs::perms::none);
    EXPECT_TRUE(fs::exists(drive.m_drive.Volume() / "new file" / "moved away"));
    EXPECT_TRUE(
        fs::exists(drive.m_drive.Volume() / "folder on the path" / "moved away" / "Thumbs.db"));
    EXPECT_TRUE(drive.m_results.Enabled(drive.IndexOf("D:\\folder on the path\\inner\\Thumbs.db")));
    const auto& reported = drive.m_progress.FilesNotRemoved();
    // Compared without regard to order, yet with duplicates counted: a file that went must have no
    // report, and one that stayed exactly one.
    EXPECT_EQ(std::multiset(reported.begin(), reported.end()), reports);
  }
}

}  // namespace
}  // namespace core
