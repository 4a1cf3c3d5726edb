/*
 * Checks the fake file system and fake shell themselves: how paths match, how listings are ordered
 * and fail, and what attributes, deletions and changes of medium do. The file system tests share a
 * fixture with two empty volumes, C: fixed and E: removable; they add entries and read them back
 * through the file system's calls. ListNames turns a listing into a vector that can be compared
 * whole. The shell test makes its own file system, because the shell deletes through the one it is
 * given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeShell.h"

namespace test_support {
namespace {

using namespace platform;

// Collects names in the order the listing gives them. A null listing yields an empty vector, so a
// folder that cannot be listed looks like an empty one here; tests that must tell the two apart
// compare FindFirst with nullptr.
std::vector<std::string> ListNames(FileSystem& fileSystem, const std::string& pattern) {
  std::vector<std::string> names;
  const std::unique_ptr<FolderEnumeration> listing = fileSystem.FindFirst(pattern);
  while (listing && listing->Next()) {
    names.push_back(listing->Name());
  }
  return names;
}

// Google Test makes a new fixture object for each test, so entries, forced failures and access
// counts do not carry over from one test to the next.
class FakeFileSystemTest : public testing::Test {
 protected:
  FakeFileSystemTest() {
    m_fileSystem.AddDrive('C', DriveFixed, "SYSTEM", 0xC0FFEE);
    m_fileSystem.AddDrive('E', DriveRemovable, "USB", 0x1111);
  }

  FakeFileSystem m_fileSystem;
};

// Upper-cased ordinal order puts "_" and "[" after every letter, and accented capitals last;
// folders and files are mixed.
TEST_F(FakeFileSystemTest, ListsAFolderInNtfsOrder) {
  for (const char* name : {"éclair", "_under", "beta", "Zeta", "9", "a~", "[x]", "10", "Alpha"}) {
    m_fileSystem.AddFile(std::string("C:\\DATA\\") + name);
  }
  m_fileSystem.AddFolder("C:\\DATA\\gamma");

  // Names compare character by character, not as numbers or by length: "10" precedes "9" because 1
  // sorts before 9, and "Alpha" precedes "a~" because L sorts before the tilde.
  const std::vector<std::string> expected = {"10",    "9",    "Alpha", "a~",     "beta",
                                             "gamma", "Zeta", "[x]",   "_under", "éclair"};
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\DATA\\*.*"), expected);
  // The case of the path does not matter, and "*" lists the same as "*.*", which also matches
  // names without a dot.
  EXPECT_EQ(ListNames(m_fileSystem, "c:\\data\\*"), expected);
}

TEST_F(FakeFileSystemTest, ListingGivesEveryAttributeAndSize) {
  const std::uint32_t thumbs = AttributeHidden | AttributeSystem | AttributeArchive;
  // The size is above 4,294,967,295, the largest 32-bit value, so a size cut to 32 bits would fail
  // the check below.
  m_fileSystem.AddFile("C:\\Thumbs.db", 5'000'000'000, thumbs);
  m_fileSystem.AddFolder("C:\\Link", AttributeDirectory | AttributeReparsePoint);

  const std::unique_ptr<FolderEnumeration> listing = m_fileSystem.FindFirst("C:\\*.*");
  ASSERT_TRUE(listing && listing->Next());
  EXPECT_EQ(listing->Name(), "Link");
  EXPECT_EQ(listing->Attributes(AttributeDirectory), AttributeDirectory | AttributeReparsePoint);
  ASSERT_TRUE(listing->Next());
  // The argument does not alter the answer here: the file reports its own three attributes
  // although AttributeDirectory was passed.
  EXPECT_EQ(listing->Attributes(AttributeDirectory), thumbs);
  EXPECT_EQ(listing->Size(), 5'000'000'000u);
  EXPECT_FALSE(listing->Next());
}

TEST_F(FakeFileSystemTest, FindsPathsWhateverTheirCase) {
  m_fileSystem.AddFile("C:\\Data\\Thumbs.db", 10, AttributeHidden);
  m_fileSystem.AddFolder("C:\\Données\\Été");
  // The lower-case drive letter leads to the Data folder made above, not to a second one; the two
  // listings at the end of the test confirm it.
  m_fileSystem.AddFile("c:\\Data\\desktop.ini");

  struct Case {
    const char* path;
    std::uint32_t attributes;
  };
  // Slashes count as backslashes. A trailing backslash is accepted after a folder, but after a
  // file it makes a path that names nothing. The last three fail for different reasons: E: holds
  // no such file, D: is not a drive, and the last path has no drive letter.
  const Case cases[] = {
      {.path = "c:\\data\\THUMBS.DB", .attributes = AttributeHidden},
      {.path = "C:/Data/Thumbs.db", .attributes = AttributeHidden},
      {.path = "C:\\DATA\\Thumbs.db\\", .attributes = InvalidFileAttributes},
      {.path = "C:\\DATA\\Thumbs.d", .attributes = InvalidFileAttributes},
      {.path = "C:\\DONNÉES\\ÉTÉ", .attributes = AttributeDirectory},
      {.path = "c:\\données\\été\\", .attributes = AttributeDirectory},
      {.path = "E:\\Data\\Thumbs.db", .attributes = InvalidFileAttributes},
      {.path = "D:\\Data\\Thumbs.db", .attributes = InvalidFileAttributes},
      {.path = "DATA\\Thumbs.db", .attributes = InvalidFileAttributes},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(m_fileSystem.GetFileAttributes(test.path), test.attributes) << test.path;
  }
  // The answer is the last component alone, spelled as it was added and not as it was asked for.
  EXPECT_EQ(m_fileSystem.GetStoredName("C:\\DONNÉES\\ÉTÉ"), "Été");
  EXPECT_EQ(m_fileSystem.GetStoredName("C:\\DONNÉES\\ÉTÉS"), std::nullopt);
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\*.*"), (std::vector<std::string>{"Data", "Données"}));
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\DATA\\*.*"),
            (std::vector<std::string>{"desktop.ini", "Thumbs.db"}));
}

// "Pod" and "pod" side by side: each is found by its own name, "POD" names neither, and a name
// asked for exactly is never taken for its twin.
TEST_F(FakeFileSystemTest, TwinsThatDifferOnlyInCaseStayApart) {
  m_fileSystem.AddFile("C:\\perl\\Pod\\perlfunc.pod", 1);
  m_fileSystem.AddFile("C:\\perl\\pod\\perlvar.pod", 2);
  m_fileSystem.AddFile("C:\\perl\\only\\Thumbs.db");

  // The twins are equal once upper-cased, yet both are listed, "Pod" first.
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\perl\\*.*"),
            (std::vector<std::string>{"only", "Pod", "pod"}));
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\perl\\Pod\\*.*"),
            (std::vector<std::string>{"perlfunc.pod"}));
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\perl\\pod\\*.*"),
            (std::vector<std::string>{"perlvar.pod"}));
  EXPECT_EQ(m_fileSystem.FindFirst("C:\\perl\\POD\\*.*"), nullptr);
  // PERL still finds "perl", which has no twin, but POD could be either folder and so matches
  // neither, even though only "pod" holds a perlvar.pod.
  EXPECT_EQ(m_fileSystem.GetFileAttributes("C:\\PERL\\POD\\perlvar.pod"), InvalidFileAttributes);

  EXPECT_EQ(ListNames(m_fileSystem, "C:\\PERL\\ONLY\\*.*"),
            (std::vector<std::string>{"Thumbs.db"}));
  // The listing just above found this folder by the same path; only the demand for an exact name
  // makes it fail.
  EXPECT_EQ(m_fileSystem.FindFirst("C:\\PERL\\ONLY\\*.*", NameMatching::Exact), nullptr);
  EXPECT_EQ(m_fileSystem.GetFileAttributes("C:\\perl\\only\\thumbs.db", NameMatching::Exact),
            InvalidFileAttributes);
  EXPECT_FALSE(m_fileSystem.SetFileAttributes("C:\\perl\\only\\thumbs.db", 0, NameMatching::Exact));
  EXPECT_EQ(m_fileSystem.DeleteFile("C:\\perl\\only\\thumbs.db", NameMatching::Exact).outcome,
            DeleteResult::Outcome::NotFound);
  // Succeeds with the stored spelling, which shows that the refusals above were due to case alone
  // and that the refused deletion left the file in place.
  EXPECT_TRUE(m_fileSystem.DeleteFile("C:\\perl\\only\\Thumbs.db", NameMatching::Exact));
}

TEST_F(FakeFileSystemTest, DeletesAsWindowsDoes) {
  m_fileSystem.AddFile("C:\\DATA\\plain.db");
  m_fileSystem.AddFile("C:\\DATA\\locked.db", 0, AttributeReadOnly);
  m_fileSystem.AddFile("C:\\DATA\\in use.db");
  m_fileSystem.AddFolder("C:\\DATA\\Folder");
  m_fileSystem.FailDeletion("C:\\DATA\\in use.db");

  using Outcome = DeleteResult::Outcome;
  struct Case {
    const char* path;
    Outcome outcome;
  };
  // The cases run in order on the same files: the first removes plain.db under another spelling,
  // so the second, with the stored spelling, finds nothing.
  const Case cases[] = {
      {.path = "C:\\data\\PLAIN.DB", .outcome = Outcome::Removed},
      {.path = "C:\\DATA\\plain.db", .outcome = Outcome::NotFound},
      {.path = "C:\\DATA\\locked.db", .outcome = Outcome::ReadOnly},
      {.path = "C:\\DATA\\in use.db", .outcome = Outcome::Refused},
      {.path = "C:\\DATA\\Folder", .outcome = Outcome::Folder},
      {.path = "C:\\DATA\\missing.db", .outcome = Outcome::NotFound},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(m_fileSystem.DeleteFile(test.path).outcome, test.outcome) << test.path;
  }
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\DATA\\*.*"),
            (std::vector<std::string>{"Folder", "in use.db", "locked.db"}));

  // The new attributes replace the old ones instead of adding to them, so read-only is cleared and
  // the deletion that was answered with ReadOnly above now works.
  EXPECT_TRUE(m_fileSystem.SetFileAttributes("C:\\DATA\\locked.db", AttributeArchive));
  EXPECT_EQ(m_fileSystem.GetFileAttributes("C:\\DATA\\locked.db"), AttributeArchive);
  EXPECT_TRUE(m_fileSystem.DeleteFile("C:\\DATA\\locked.db"));
}

TEST_F(FakeFileSystemTest, SetFileAttributesKeepsWhatAnEntryIs) {
  m_fileSystem.AddFile("C:\\file.txt", 0, AttributeReadOnly | AttributeHidden);
  m_fileSystem.AddFolder("C:\\Folder", AttributeDirectory | AttributeHidden);

  // Zero clears the hidden attribute but not the directory one, so a folder cannot be turned into
  // a file this way.
  EXPECT_TRUE(m_fileSystem.SetFileAttributes("C:\\Folder", 0));
  EXPECT_EQ(m_fileSystem.GetFileAttributes("C:\\Folder"), AttributeDirectory);
  EXPECT_TRUE(m_fileSystem.DirectoryExists("C:\\Folder"));
  EXPECT_TRUE(m_fileSystem.SetFileAttributes("C:\\file.txt", 0));
  // A file left without attributes reports AttributeNormal, as on Windows, and not 0.
  EXPECT_EQ(m_fileSystem.GetFileAttributes("C:\\file.txt"), AttributeNormal);
  EXPECT_FALSE(m_fileSystem.DirectoryExists("C:\\file.txt"));
  EXPECT_FALSE(m_fileSystem.SetFileAttributes("C:\\missing.txt", 0));
}

TEST_F(FakeFileSystemTest, ListingFailsOrEndsEarlyOnDemand) {
  for (const char* name : {"d", "B", "a", "C"}) {
    m_fileSystem.AddFile(std::string("C:\\Short\\") + name);
  }
  m_fileSystem.AddFolder("C:\\Locked\\Inside");
  m_fileSystem.AddFile("C:\\file.txt");
  m_fileSystem.FailListing("C:\\Locked");
  m_fileSystem.EndListingAfter("C:\\Short", 2);

  // The limit counts entries in listing order, not in the order they were added: of a, B, C, d the
  // first two come out, although "d" and "B" were added first.
  EXPECT_EQ(ListNames(m_fileSystem, "C:\\Short\\*.*"), (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(m_fileSystem.FindFirst("C:\\Locked\\*.*"), nullptr);
  // Only the listing of the folder fails; what is inside can still be reached by its full path.
  EXPECT_TRUE(m_fileSystem.DirectoryExists("C:\\Locked\\Inside"));
  EXPECT_EQ(m_fileSystem.FindFirst("C:\\Missing\\*.*"), nullptr);
  EXPECT_EQ(m_fileSystem.FindFirst("C:\\file.txt\\*.*"), nullptr);
  // Forcing a failure on a folder that does not exist throws, so a misspelt path in a test's setup
  // does not go unnoticed.
  EXPECT_THROW(m_fileSystem.FailListing("C:\\Missing"), std::invalid_argument);
}

TEST_F(FakeFileSystemTest, CountsEveryAccessToADriveButNotItsKind) {
  m_fileSystem.AddFile("C:\\DATA\\a.txt");
  // Calls that fail count too: the missing folder and the missing file are here to show it.
  const std::vector<std::function<void()>> accesses = {
      [&] { m_fileSystem.GetVolumeInformation("C:\\"); },
      [&] { m_fileSystem.GetTotalSize("C:\\"); },
      [&] { m_fileSystem.FindFirst("C:\\DATA\\*.*"); },
      [&] { m_fileSystem.FindFirst("C:\\Missing\\*.*"); },
      [&] { m_fileSystem.GetFileAttributes("c:\\DATA\\a.txt"); },
      [&] { m_fileSystem.SetFileAttributes("C:\\DATA\\a.txt", AttributeArchive); },
      [&] { m_fileSystem.DirectoryExists("C:\\DATA"); },
      [&] { m_fileSystem.GetStoredName("C:\\DATA"); },
      [&] { m_fileSystem.DeleteFile("C:\\DATA\\missing.txt"); },
  };
  for (std::size_t index = 0; index < accesses.size(); ++index) {
    // Starting from zero before each call ties a wrong count to a single access, whose index the
    // failure message gives.
    m_fileSystem.ResetAccessCounts();
    accesses[index]();
    EXPECT_EQ(m_fileSystem.AccessCount('C'), 1) << "access " << index;
  }

  // Asking which drives there are or of what kind they are counts as no access, and neither does
  // Find, so a test can inspect entries without disturbing the counts.
  m_fileSystem.ResetAccessCounts();
  m_fileSystem.LogicalDrives();
  m_fileSystem.GetDriveKind("E:\\");
  m_fileSystem.Find("E:\\anything");
  EXPECT_EQ(m_fileSystem.GetDriveKind("C:\\"), DriveFixed);
  EXPECT_EQ(m_fileSystem.AccessCount('C'), 0);
  EXPECT_EQ(m_fileSystem.AccessCount('E'), 0);
}

TEST_F(FakeFileSystemTest, MediumChangeGivesAnotherVolume) {
  m_fileSystem.AddFile("E:\\photo.jpg");

  m_fileSystem.ChangeMedium('E', 0x2222, "OTHER");
  // Stops the test when there is no volume, since the next lines dereference the answer.
  ASSERT_TRUE(m_fileSystem.GetVolumeInformation("E:\\"));
  EXPECT_EQ(m_fileSystem.GetVolumeInformation("E:\\")->serial, 0x2222u);
  EXPECT_EQ(m_fileSystem.GetVolumeInformation("E:\\")->label, "OTHER");
  // The photo went away with the medium that held it; the new one starts without it.
  EXPECT_EQ(m_fileSystem.Find("E:\\photo.jpg"), nullptr);
  m_fileSystem.AddFile("E:\\music.mp3");

  std::optional<FakeVolume> medium = m_fileSystem.TakeMedium('E');
  ASSERT_TRUE(medium);
  // The drive outlives its medium: its kind and letter are still reported, while the calls below
  // that need a volume fail.
  EXPECT_EQ(m_fileSystem.GetDriveKind("E:\\"), DriveRemovable);
  // One bit per letter, with A at bit 0: C is bit 2 and E is bit 4, so the mask is 4 + 16 = 20.
  EXPECT_EQ(m_fileSystem.LogicalDrives(), (1u << 2) | (1u << 4));
  EXPECT_FALSE(m_fileSystem.GetVolumeInformation("E:\\"));
  EXPECT_FALSE(m_fileSystem.GetTotalSize("E:\\"));
  EXPECT_EQ(m_fileSystem.FindFirst("E:\\*.*"), nullptr);
  EXPECT_FALSE(m_fileSystem.DirectoryExists("E:\\"));

  m_fileSystem.AddDrive('F', DriveRemovable);
  // Files and serial travel with the medium: music.mp3, added under E:, is now listed under F:.
  m_fileSystem.InsertMedium('F', std::move(*medium));
  EXPECT_EQ(ListNames(m_fileSystem, "F:\\*.*"), std::vector<std::string>{"music.mp3"});
  EXPECT_EQ(m_fileSystem.GetVolumeInformation("F:\\")->serial, 0x2222u);

  m_fileSystem.RemoveDrive('E');
  EXPECT_EQ(m_fileSystem.GetDriveKind("E:\\"), DriveNoRootDirectory);
  // Removing the drive itself clears its bit, unlike taking its medium: C and F remain, 4 + 32 =
  // 36.
  EXPECT_EQ(m_fileSystem.LogicalDrives(), (1u << 2) | (1u << 5));
}

TEST(FakeShellTest, TrashesThroughTheFileSystemAndReportsEachFile) {
  FakeFileSystem fileSystem;
  fileSystem.AddDrive('C', DriveFixed);
  fileSystem.AddFile("C:\\a\\cache.db", 0, AttributeReadOnly);
  fileSystem.AddFile("C:\\b\\cache.db");
  fileSystem.AddFile("C:\\c\\cache.db");
  FakeShell shell(&fileSystem);
  // The path matches in any case, and keeping this file does not stop the ones after it from being
  // deleted.
  shell.KeepFile("c:\\B\\CACHE.DB");

  const std::vector<std::string> paths = {"C:\\a\\cache.db", "C:\\b\\cache.db", "C:\\c\\cache.db",
                                          "C:\\gone"};
  const std::vector<DeleteResult> results = shell.DeleteWithUndo(paths, 0x54);

  using Outcome = DeleteResult::Outcome;
  std::vector<Outcome> outcomes;
  for (const DeleteResult& result : results) {
    outcomes.push_back(result.outcome);
  }
  // One result per path, in the order given. The read-only file is removed here, whereas
  // DeleteFile on the file system answers ReadOnly for such a file.
  EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::Removed, Outcome::Refused, Outcome::Removed,
                                            Outcome::NotFound}));
  EXPECT_EQ(fileSystem.Find("C:\\a\\cache.db"), nullptr);
  EXPECT_NE(fileSystem.Find("C:\\b\\cache.db"), nullptr);
  // The batch is recorded as one call, with the missing path still in it and the flags unchanged.
  // The size must be right before the first element is read.
  ASSERT_EQ(shell.DeleteCalls().size(), 1u);
  EXPECT_EQ(shell.DeleteCalls()[0].paths, paths);
  EXPECT_EQ(shell.DeleteCalls()[0].flags, 0x54u);
}

}  // namespace
}  // namespace test_support
