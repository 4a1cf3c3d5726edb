/*
 * Checks deletion through LinuxShell, the conversion of typed addresses to URLs and the names
 * shown for drives. The deletion tests mostly use real files on a temporary tree: they create
 * files by Unix path, delete them by DOS path, then compare the reported outcomes with what is
 * left in the tree and in its trash. Errors that are hard to provoke on a real disk, and drives of
 * every kind, come from a FakeFileSystem. Results follow the order of the paths given, and the
 * list ends early when a stop is requested.
 */
#include "platform/linux/LinuxShell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/EntryStatus.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/TemporaryDrive.h"

namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

bool Exists(const fs::path& path) {
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Drives D: (local) and E: (a network share) on two folders of a temporary tree; the trash lives
// in the same tree.
class LinuxShellTest : public testing::Test {
 protected:
  LinuxShell MakeShell() { return MakeLinuxShell(m_drive.FileSystem()); }

  // A file below the temporary tree: "c/..." on D:, "n/..." on E:.
  fs::path UnixPath(const std::string& relativePath) const {
    // Only a leading 'n' selects the network volume; anything else lands on D:. The two-character
    // prefix is then cut off, so "n/cache.db" becomes cache.db in the folder behind E:.
    const fs::path volume = relativePath[0] == 'n' ? m_drive.NetworkVolume() : m_drive.Volume();
    return volume / relativePath.substr(2);
  }
  void MakeFile(const std::string& relativePath) {
    // The content is the relative path itself, so a file made twice under one name has the same
    // bytes both times. The parent folder must already exist, as the stream does not create it.
    std::ofstream(UnixPath(relativePath)) << relativePath;
  }
  // The trash numbers the names it has given before ("cache.2.db"), even once emptied.
  std::size_t FilesInTrash() const {
    const fs::path files = m_drive.Trash() / "files";
    // Iterating over a missing folder would throw, and the folder is missing once a test has
    // removed the trash, so that case counts as zero.
    return fs::exists(files) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(files),
                                                                      fs::directory_iterator()))
                             : 0;
  }
  static std::vector<DeleteResult::Outcome> Outcomes(const std::vector<DeleteResult>& results) {
    std::vector<DeleteResult::Outcome> outcomes;
    for (const DeleteResult& result : results) {
      outcomes.push_back(result.outcome);
    }
    return outcomes;
  }
  bool InTrash(const std::string& name) const { return Exists(m_drive.Trash() / "files" / name); }

  test_support::TemporaryDrive m_drive{true};
};

TEST_F(LinuxShellTest, ReportsEachFileOfTheList) {
  MakeFile("c/one.db");
  MakeFile("c/three.db");
  fs::create_directories(UnixPath("c/folder.db"));

  // A missing file and a folder sit between the removable files, to show that neither ends the
  // pass and that each path gets its own result at its own position.
  const std::vector<std::string> paths = {"D:\\one.db", "D:\\two.db", "D:\\three.db",
                                          "D:\\folder.db"};
  const std::vector<DeleteResult> results = MakeShell().DeleteWithUndo(paths, 0x0054);

  using Outcome = DeleteResult::Outcome;
  EXPECT_EQ(Outcomes(results), (std::vector<Outcome>{Outcome::Removed, Outcome::NotFound,
                                                     Outcome::Removed, Outcome::Folder}));
  EXPECT_TRUE(InTrash("one.db"));
  EXPECT_TRUE(InTrash("three.db"));
  EXPECT_FALSE(Exists(UnixPath("c/one.db")));
  EXPECT_FALSE(Exists(UnixPath("c/three.db")));
  EXPECT_TRUE(fs::is_directory(UnixPath("c/folder.db")));
}

TEST_F(LinuxShellTest, StopsBeforeTheNextFileOnceAStopIsAsked) {
  for (const char* name : {"c/one.db", "c/two.db", "c/three.db"}) {
    MakeFile(name);
  }
  // Stops once the first file is done, as a pass told of it and then stopped does.
  struct StopAfterFirst : platform::ShellDeletionProgress {
    // Turns true as soon as FileDone has recorded one file, so the shell must report a file before
    // it asks whether to go on.
    bool StopRequested() override { return !done.empty(); }
    void FileDone(std::size_t index, const DeleteResult& result) override {
      done.emplace_back(index, bool(result));
    }
    std::vector<std::pair<std::size_t, bool>> done;
  } progress;

  const std::vector<std::string> paths = {"D:\\one.db", "D:\\two.db", "D:\\three.db"};
  const std::vector<DeleteResult> results =
      MakeShell().DeleteWithUndo(paths, 0x0054, {}, &progress);

  EXPECT_EQ(progress.done, (std::vector<std::pair<std::size_t, bool>>{{0, true}}));
  // The files never reached get no entry at all, so a caller must not assume that the results are
  // as long as the list of paths.
  EXPECT_EQ(Outcomes(results), std::vector<DeleteResult::Outcome>{DeleteResult::Outcome::Removed});
  EXPECT_TRUE(InTrash("one.db"));
  EXPECT_TRUE(Exists(UnixPath("c/two.db")));
  EXPECT_TRUE(Exists(UnixPath("c/three.db")));
  // The trash keeps a .trashinfo file beside each trashed file; finding none for two.db shows that
  // the stop came before any preparation for it.
  EXPECT_FALSE(Exists(m_drive.Trash() / "info" / "two.db.trashinfo"));
}

// An error raised while one file is removed is that file's; the files after it still go.
TEST(LinuxShellFailureTest, AFileWhoseRemovalRaisesAnErrorIsRefusedAndTheOthersGo) {
  // The flags differ by the bit 0x0040, which decides between deletion for good and the trash on a
  // local drive, so both ways of removing are tried.
  for (const std::uint32_t flags : {0x0014u, 0x0054u}) {
    SCOPED_TRACE(flags);
    test_support::FakeFileSystem files;
    files.AddDrive('C', DriveFixed);
    for (const char* path : {"C:\\one.db", "C:\\raising.db", "C:\\three.db"}) {
      files.AddFile(path);
    }
    files.RaiseOnDeletion("C:\\raising.db");
    LinuxShell shell(files, [](const std::string&) { return std::nullopt; });

    const std::vector<std::string> paths = {"C:\\one.db", "C:\\raising.db", "C:\\three.db"};
    const std::vector<DeleteResult> results = shell.DeleteWithUndo(paths, flags);

    // Asserted rather than expected, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].outcome, DeleteResult::Outcome::Removed);
    EXPECT_EQ(results[1].outcome, DeleteResult::Outcome::Refused);
    // The raised error must come back as an errno value in the result instead of escaping from
    // DeleteWithUndo, and the file must still be there.
    EXPECT_EQ(results[1].systemError, EIO);
    EXPECT_EQ(results[2].outcome, DeleteResult::Outcome::Removed);
    EXPECT_NE(files.Find("C:\\raising.db"), nullptr);
  }
}

TEST_F(LinuxShellTest, TrashesLocalFilesOnlyWhenUndoIsAllowed) {
  struct Case {
    std::string dosPath;
    std::string unixPath;
    std::uint32_t flags;
    bool trashed;
  };
  // The first two rows show that ShellFlagAllowUndo is enough by itself to use the trash. The last
  // has the same flags as the first and differs only in its drive: a file on a network share is
  // deleted for good even though undo is allowed.
  const std::vector<Case> cases = {
      {.dosPath = "D:\\cache.db", .unixPath = "c/cache.db", .flags = 0x0054, .trashed = true},
      {.dosPath = "D:\\cache.db",
       .unixPath = "c/cache.db",
       .flags = ShellFlagAllowUndo,
       .trashed = true},
      {.dosPath = "D:\\cache.db", .unixPath = "c/cache.db", .flags = 0x0014, .trashed = false},
      {.dosPath = "E:\\cache.db", .unixPath = "n/cache.db", .flags = 0x0054, .trashed = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath + " " + std::to_string(c.flags));
    // Every round starts without a trash, so the count at the end is that of this round alone.
    fs::remove_all(m_drive.Trash());
    MakeFile(c.unixPath);

    const std::vector<DeleteResult> results =
        MakeShell().DeleteWithUndo(std::vector<std::string>{c.dosPath}, c.flags);

    EXPECT_EQ(Outcomes(results),
              std::vector<DeleteResult::Outcome>{DeleteResult::Outcome::Removed});
    EXPECT_FALSE(Exists(UnixPath(c.unixPath)));
    EXPECT_EQ(FilesInTrash(), c.trashed ? 1u : 0u);
  }
}

// A file replaced since its identity was read stays, reported as changed, whether it was to go
// to the trash (D:) or for good (E:); no .trashinfo is left for it.
TEST_F(LinuxShellTest, AFileReplacedSinceItsIdentityWasReadStays) {
  for (const char* drive : {"c", "n"}) {
    SCOPED_TRACE(drive);
    fs::remove_all(m_drive.Trash());
    const std::string folder = std::string(drive) + "/";
    MakeFile(folder + "kept.db");
    MakeFile(folder + "replaced.db");
    const auto identityOf = [&](const std::string& name) {
      // The result is dereferenced unchecked, so the file has to exist when this is called.
      return ReadEntryStatus(AT_FDCWD, UnixPath(folder + name).c_str())->identity;
    };
    // The identities must be read before the swap below, and in the order of the paths, since each
    // is matched to the path at the same index.
    const std::vector<FileIdentity> identities = {identityOf("kept.db"), identityOf("replaced.db")};
    // Renaming instead of deleting keeps the old file alive, so the file system cannot give its
    // inode number to the new one. As both hold the same text, the identity has to tell them
    // apart, not the content.
    fs::rename(UnixPath(folder + "replaced.db"), UnixPath(folder + "old.db"));
    MakeFile(folder + "replaced.db");
    const std::string letter = drive[0] == 'c' ? "D:\\" : "E:\\";

    const std::vector<std::string> paths = {letter + "kept.db", letter + "replaced.db"};
    const std::vector<DeleteResult> results = MakeShell().DeleteWithUndo(paths, 0x0054, identities);

    using Outcome = DeleteResult::Outcome;
    EXPECT_EQ(Outcomes(results), (std::vector<Outcome>{Outcome::Removed, Outcome::Changed}));
    EXPECT_FALSE(Exists(UnixPath(folder + "kept.db")));
    EXPECT_TRUE(Exists(UnixPath(folder + "replaced.db")));
    EXPECT_TRUE(Exists(UnixPath(folder + "old.db")));
    // kept.db shows that a matching identity does not hinder removal: it reaches the trash from D:
    // and is gone for good from E:.
    EXPECT_EQ(InTrash("kept.db"), drive[0] == 'c');
    EXPECT_FALSE(InTrash("replaced.db"));
    EXPECT_FALSE(Exists(m_drive.Trash() / "info" / "replaced.db.trashinfo"));
  }
}

TEST(AddressToUrlTest, ReadsAddressesAsBrowsersDo) {
  // Knows a single file, so the other drive path in the table takes the route of a file that
  // cannot be mapped.
  const PathMapping toUnixPath = [](const std::string& dosPath) {
    return dosPath == "C:\\Mes documents\\lisez-moi.txt"
               ? std::optional<std::string>("/home/ada/Mes documents/lisez-moi.txt")
               : std::nullopt;
  };
  struct Case {
    std::string address;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"http://vignetrix.fr", "http://vignetrix.fr"},
      {"http:\\\\vignetrix.fr", "http://vignetrix.fr"},
      {"HTTP:\\\\vignetrix.fr\\aide\\index.html", "http://vignetrix.fr/aide/index.html"},
      {"https:\\vignetrix.fr", "https://vignetrix.fr"},
      {"http:vignetrix.fr", "http://vignetrix.fr"},
      {"http:\\\\vignetrix.fr\\a?q=b\\c#d\\e", "http://vignetrix.fr/a?q=b\\c#d\\e"},
      {"  http://vignetrix.fr  ", "http://vignetrix.fr"},
      {"http:\\\\", ""},
      {"mailto:ada@vignetrix.fr", "mailto:ada@vignetrix.fr"},
      {"news:comp.os.linux", "news:comp.os.linux"},
      {"www.vignetrix.fr", "http://www.vignetrix.fr"},
      {"vignetrix.fr\\aide", "http://vignetrix.fr/aide"},
      {"localhost:8080/aide", "http://localhost:8080/aide"},
      {"vignetrix.fr:8080", "http://vignetrix.fr:8080"},
      {"C:\\Mes documents\\lisez-moi.txt", "file:///home/ada/Mes%20documents/lisez-moi.txt"},
      {"C:\\absent.txt", ""},
      {"\\\\serveur\\partage", ""},
      {"vignetrix", ""},
      {"pas une adresse", ""},
      {".vignetrix.fr", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressToUrl(c.address, toUnixPath), c.expected) << c.address;
  }
}

TEST(LinuxShellDisplayNameTest, UsesTheLabelElseTheKindOfTheDrive) {
  // The accented literals are split because a hexadecimal escape takes in every hex digit after
  // it: "\xA9es" would read the 'e' as part of the number.
  const std::map<char, std::pair<DriveKind, std::string>> drives = {
      {'C', {DriveFixed, ""}},
      {'D',
       {DriveFixed,
        "Donn\xC3\xA9"
        "es"}},
      {'E', {DriveRemovable, ""}},
      {'F', {DriveRemovable, "USB"}},
      {'N', {DriveRemote, ""}},
      {'R', {DriveCdRom, ""}},
      {'T', {DriveRamDisk, ""}},
      {'U', {DriveUnknown, ""}},
      {'V', {9, ""}},
      {'X', {DriveNoRootDirectory, "Ancien"}},
  };
  test_support::FakeFileSystem files;
  for (const auto& [letter, drive] : drives) {
    // X has a label but is never added, so the shell must know it no better than Z, which is not
    // in the map at all.
    if (drive.first != DriveNoRootDirectory) {
      files.AddDrive(letter, drive.first, drive.second);
    }
  }
  LinuxShell shell(files, [](const std::string&) { return std::nullopt; });
  struct Case {
    std::string root;
    std::optional<std::string> expected;
  };
  // A label wins over the kind, as for D and F. Kind 9, which has no constant here, reads like
  // DriveUnknown. The letter is shown in upper case ("e:\" gives E:) and the backslash may be
  // absent, but the colon may not: "CD" has no name.
  const std::vector<Case> cases = {
      {"C:\\", "Disque local (C:)"},
      {"D:\\",
       "Donn\xC3\xA9"
       "es (D:)"},
      {"e:\\", "Disque amovible (E:)"},
      {"F:", "USB (F:)"},
      {"N:\\", "Lecteur r\xC3\xA9seau (N:)"},
      {"R:\\", "Lecteur CD (R:)"},
      {"T:\\", "Disque virtuel (T:)"},
      {"U:\\", "Lecteur (U:)"},
      {"V:\\", "Lecteur (V:)"},
      {"X:\\", std::nullopt},
      {"Z:\\", std::nullopt},
      {"", std::nullopt},
      {"CD", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell.GetDriveDisplayName(c.root), c.expected) << c.root;
  }
}

}  // namespace
}  // namespace platform::linux_fs
