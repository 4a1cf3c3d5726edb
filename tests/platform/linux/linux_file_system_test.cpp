#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/DriveTable.h"
#include "platform/linux/FolderChain.h"
#include "platform/linux/LinuxFileSystem.h"
#include "tests/support/DeepFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDrive.h"

namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;

class LinuxFileSystemTest : public testing::Test {
 protected:
  fs::path MakeFile(const std::string& relative, const std::string& content = "x") {
    return m_drive.MakeFile(relative, content);
  }

  std::vector<std::string> List(const std::string& pattern, std::uint32_t wanted = 0,
                                std::vector<std::uint32_t>* attributes = nullptr) {
    std::vector<std::string> names;
    auto listing = m_fileSystem->FindFirst(pattern);
    while (listing && listing->Next()) {
      names.push_back(listing->Name());
      if (attributes != nullptr) {
        attributes->push_back(listing->Attributes(wanted));
      }
    }
    return names;
  }

  test_support::TemporaryDrive m_drive;
  const fs::path& m_volume = m_drive.Volume();
  LinuxFileSystem* m_fileSystem = &m_drive.FileSystem();
};

TEST_F(LinuxFileSystemTest, ResolvesDosPaths) {
  MakeFile("Data/Photos/Thumbs.db");
  MakeFile("Dup/x");
  MakeFile("dup/x");
  MakeFile("Only/x");
  MakeFile("a:b");
  fs::create_directory_symlink(m_volume / "Data", m_volume / "link");
  const std::string volume = m_volume.string();

  struct Case {
    std::string dosPath;
    std::string unixPath;  // empty: not found
  };
  const Case cases[] = {
      {"D:\\", volume},
      {"D:\\Data\\Photos\\Thumbs.db", volume + "/Data/Photos/Thumbs.db"},
      {"d:\\DATA\\photos\\THUMBS.DB", volume + "/Data/Photos/Thumbs.db"},
      {"D:\\ONLY\\X", volume + "/Only/x"},
      {"D:\\Dup\\x", volume + "/Dup/x"},
      {"D:\\dup\\x", volume + "/dup/x"},
      {"D:\\DUP\\x", ""},
      {"D:\\DUP", ""},
      {"D:\\a\uF03Ab", volume + "/a:b"},
      {"D:\\A\uF03AB", volume + "/a:b"},
      {"D:\\..\\..\\Data", volume + "/Data"},
      {"D:\\Data\\..\\Data\\Photos", volume + "/Data/Photos"},
      {"D:\\link", volume + "/link"},
      {"D:\\link\\Photos", ""},
      {"D:\\Data\\Photos\\Thumbs.db\\x", ""},
      {"D:\\missing", volume + "/missing"},
      {"D:\\Data\\new\uF03Afile", volume + "/Data/new:file"},
      {"D:\\missing\\x", ""},
      {"", ""},
      {"Data\\Photos", ""},
      {"Q:\\Data", ""},
      {"D:\\" + std::string(256, 'x'), ""},
  };
  for (const Case& c : cases) {
    const auto unixPath = m_fileSystem->ToUnixPath(c.dosPath);
    EXPECT_EQ(unixPath.value_or(""), c.unixPath) << c.dosPath;
  }
}

TEST_F(LinuxFileSystemTest, RemembersFoldersFoundByCaseAndNoticesTheirRemoval) {
  MakeFile("Data/Photos/Thumbs.db");
  EXPECT_TRUE(m_fileSystem->DirectoryExists("D:\\DATA\\PHOTOS"));
  fs::rename(m_volume / "Data", m_volume / "Old");
  EXPECT_FALSE(m_fileSystem->DirectoryExists("D:\\DATA\\PHOTOS"));
  MakeFile("data/PHOTOS/x");
  EXPECT_EQ(m_fileSystem->ToUnixPath("D:\\DATA\\Photos\\x").value_or(""),
            m_volume.string() + "/data/PHOTOS/x");
  // Below a remembered folder, a name that differs in case again is still found.
  MakeFile("data/PHOTOS/Sub/y");
  EXPECT_TRUE(m_fileSystem->DirectoryExists("D:\\DATA\\PHOTOS"));
  EXPECT_EQ(m_fileSystem->ToUnixPath("D:\\DATA\\PHOTOS\\SUB\\Y").value_or(""),
            m_volume.string() + "/data/PHOTOS/Sub/y");
  EXPECT_EQ(m_fileSystem->ToUnixPath("D:\\DATA\\PHOTOS\\x").value_or(""),
            m_volume.string() + "/data/PHOTOS/x");
}

// The folders of the last path stay open for the next one, each checked against its name: a folder
// renamed and replaced, or replaced by a link, is never taken for the one that was there.
TEST_F(LinuxFileSystemTest, AFolderReplacedOnThePathIsNeverTakenForTheOneBefore) {
  MakeFile("A/B/old");
  fs::create_directory_symlink(m_volume / "A", m_volume / "link");
  EXPECT_EQ(List("D:\\A\\B\\*"), std::vector<std::string>{"old"});
  EXPECT_EQ(m_fileSystem->FindFirst("D:\\link\\B\\*"), nullptr);

  // An act on one file checks every folder of its path at once.
  fs::rename(m_volume / "A", m_volume / "Old");
  MakeFile("A/B/new");
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\A\\B\\old"), InvalidFileAttributes);
  EXPECT_TRUE(m_fileSystem->DeleteFile("D:\\A\\B\\new"));
  EXPECT_TRUE(fs::exists(m_volume / "Old/B/old"));

  // A listing checks again the folders it checked longer ago than the interval.
  MakeFile("A/B/newer");
  EXPECT_EQ(List("D:\\A\\B\\*"), std::vector<std::string>{"newer"});
  fs::rename(m_volume / "A", m_volume / "Other");
  fs::create_directory_symlink(m_volume / "Old", m_volume / "A");
  std::this_thread::sleep_for(FolderChain::CheckInterval);
  EXPECT_EQ(List("D:\\A\\B\\*"), std::vector<std::string>());
  EXPECT_FALSE(m_fileSystem->DeleteFile("D:\\A\\B\\old"));
  EXPECT_TRUE(fs::exists(m_volume / "Old/B/old"));
}

// A deep path holds at most half the descriptors the process may open; folders whose descriptors
// were let go are opened again, and checked, when a later path climbs back to them.
TEST_F(LinuxFileSystemTest, HoldsFewDescriptorsOnADeepPathAndClimbsBackThroughIt) {
  const auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit lowered = saved;
  lowered.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  struct LimitRestorer {
    const struct rlimit& limit;
    ~LimitRestorer() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } restorer{saved};
  const test_support::DeepFolders deep(m_volume, "L", 300, "x");
  MakeFile("L/L/y");
  const std::string deepest = deep.DeepestDosFolder("D:\\") + "x";
  const auto before = openDescriptors();

  EXPECT_NE(m_fileSystem->GetFileAttributes(deepest), InvalidFileAttributes);
  EXPECT_LE(openDescriptors(), before + 100 + 2);
  EXPECT_NE(m_fileSystem->GetFileAttributes("D:\\L\\L\\y"), InvalidFileAttributes);
  EXPECT_NE(m_fileSystem->GetFileAttributes(deepest), InvalidFileAttributes);

  fs::rename(m_volume / "L/L", m_volume / "L/moved");
  EXPECT_EQ(m_fileSystem->GetFileAttributes(deepest), InvalidFileAttributes);
  fs::rename(m_volume / "L/moved", m_volume / "L/L");
  EXPECT_NE(m_fileSystem->GetFileAttributes(deepest), InvalidFileAttributes);
}

TEST_F(LinuxFileSystemTest, ListsInNtfsOrderWithoutDotEntries) {
  for (const std::string name : {"b", "A", "a", "_x", "\xC3\xA9t\xC3\xA9", "Z", "a:b"}) {
    MakeFile("f/" + name);
  }
  EXPECT_EQ(List("D:\\f\\*.*"),
            (std::vector<std::string>{"A", "a", "a\uF03Ab", "b", "Z", "_x", "\xC3\xA9t\xC3\xA9"}));
  EXPECT_EQ(List("D:\\F\\*"), List("D:\\f\\*.*"));
  EXPECT_TRUE(List("D:\\f\\*.db").empty());
  EXPECT_EQ(m_fileSystem->FindFirst("D:\\missing\\*.*"), nullptr);
}

// A walk reads each folder through the descriptor it keeps for the path: listing a folder again,
// climbing back to it or keeping a listing while others are made must still see every entry.
TEST_F(LinuxFileSystemTest, ListsAFolderInFullEachTimeAndKeepsEarlierListingsWhole) {
  MakeFile("f/one", "1");
  MakeFile("f/two", "22");
  MakeFile("f/sub/three");
  const std::vector<std::string> everything{"one", "sub", "two"};
  EXPECT_EQ(List("D:\\f\\*"), everything);
  EXPECT_EQ(List("D:\\f\\*"), everything);
  EXPECT_EQ(List("D:\\f\\sub\\*"), std::vector<std::string>{"three"});
  EXPECT_EQ(List("D:\\f\\*"), everything);

  auto kept = m_fileSystem->FindFirst("D:\\f\\*");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(List("D:\\f\\*"), everything);
  EXPECT_EQ(List("D:\\f\\sub\\*"), std::vector<std::string>{"three"});
  std::vector<std::uint64_t> sizes;
  while (kept->Next()) {
    if ((kept->Attributes(AttributeDirectory) & AttributeDirectory) == 0) {
      sizes.push_back(kept->Size());
    }
  }
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(LinuxFileSystemTest, ComputesDosAttributes) {
  MakeFile("f/plain");
  MakeFile("f/.hidden");
  const fs::path readOnly = MakeFile("f/readonly");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  const fs::path system = MakeFile("f/system");
  ASSERT_EQ(::setxattr(system.c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
  fs::create_directory(m_volume / "f" / "folder");
  fs::create_directory_symlink(m_volume / "f" / "folder", m_volume / "f" / "link");

  struct Case {
    std::string name;
    std::uint32_t attributes;
  };
  const Case cases[] = {
      {.name = ".hidden", .attributes = AttributeHidden | AttributeArchive},
      {.name = "folder", .attributes = AttributeDirectory},
      {.name = "link", .attributes = AttributeReparsePoint},
      {.name = "plain", .attributes = AttributeArchive},
      {.name = "readonly", .attributes = AttributeReadOnly | AttributeArchive},
      {.name = "system", .attributes = AttributeSystem},
  };
  std::vector<std::uint32_t> listed;
  const auto names = List("D:\\f\\*.*", AllAttributes, &listed);
  ASSERT_EQ(names.size(), std::size(cases));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], cases[i].name);
    EXPECT_EQ(listed[i], cases[i].attributes) << names[i];
    EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\f\\" + names[i]), cases[i].attributes)
        << names[i];
  }
  std::vector<std::uint32_t> directoryBitsOnly;
  List("D:\\f\\*.*", AttributeDirectory, &directoryBitsOnly);
  EXPECT_EQ(directoryBitsOnly[1] & AttributeDirectory, AttributeDirectory);
  EXPECT_EQ(directoryBitsOnly[2] & AttributeDirectory, 0u);
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\f\\missing"), InvalidFileAttributes);
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\"), AttributeDirectory);
}

// The freedesktop.org trash folders are system folders, as the recycle bin is on Windows, and
// only they: a walk leaves them out, and nothing else of their look.
TEST_F(LinuxFileSystemTest, TrashFoldersAreSystemFolders) {
  const fs::path dataHome = m_volume / "custom data";
  struct Case {
    std::string folder;  // below the drive's root, "/" separated
    bool trash;
  };
  const Case cases[] = {
      {.folder = ".Trash-1000", .trash = true},
      {.folder = ".Trash-0", .trash = true},
      {.folder = ".Trash-1000x", .trash = false},
      {.folder = ".Trash-", .trash = false},
      {.folder = ".Trash/1000", .trash = true},
      {.folder = ".Trash/abc", .trash = false},
      {.folder = ".Trash", .trash = false},
      {.folder = "sub/.Trash-1000", .trash = false},
      {.folder = "sub/.Trash/1000", .trash = false},
      {.folder = "home/ann/.local/share/Trash", .trash = true},
      {.folder = "home/ann/.local/share/Trash/files", .trash = false},
      {.folder = "home/ann/.local/share/Trashed", .trash = false},
      {.folder = "home/ann/share/Trash", .trash = false},
      {.folder = "custom data/Trash", .trash = true},
      {.folder = "custom data/Other", .trash = false},
  };
  for (const Case& test : cases) {
    fs::create_directories(m_volume / test.folder);
  }
  MakeFile(".Trash-1000/files/Thumbs.db");
  const test_support::ScopedEnvironment environment("XDG_DATA_HOME", dataHome.c_str());
  LinuxFileSystem fileSystem(m_drive.Drives());

  for (const Case& test : cases) {
    std::string dosPath = "D:\\" + test.folder;
    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
    const std::uint32_t attributes = fileSystem.GetFileAttributes(dosPath);
    ASSERT_NE(attributes, InvalidFileAttributes) << dosPath;
    EXPECT_EQ((attributes & AttributeSystem) != 0, test.trash) << dosPath;

    const std::size_t lastBackslash = dosPath.rfind('\\');
    const std::string name = dosPath.substr(lastBackslash + 1);
    auto listing = fileSystem.FindFirst(dosPath.substr(0, lastBackslash + 1) + "*.*");
    bool listed = false;
    while (listing && listing->Next()) {
      if (listing->Name() == name) {
        listed = true;
        EXPECT_EQ((listing->Attributes(AttributeSystem) & AttributeSystem) != 0, test.trash)
            << dosPath;
      }
    }
    EXPECT_TRUE(listed) << dosPath;
  }
  // A file of that name is no trash folder.
  MakeFile(".Trash-2000");
  EXPECT_EQ(fileSystem.GetFileAttributes("D:\\.Trash-2000") & AttributeSystem, 0u);
}

TEST_F(LinuxFileSystemTest, DeletesOnlyWhatWindowsWouldDelete) {
  const fs::path readOnly = MakeFile("f/readonly");
  fs::permissions(readOnly, fs::perms::owner_read);
  fs::create_directory(m_volume / "f" / "folder");
  const fs::path target = MakeFile("f/target");
  fs::create_symlink(target, m_volume / "f" / "link");
  MakeFile("f/a:b");
  MakeFile("f/a_b");

  using Outcome = platform::DeleteResult::Outcome;
  EXPECT_EQ(m_fileSystem->DeleteFile("D:\\f\\readonly").outcome, Outcome::ReadOnly);
  EXPECT_TRUE(fs::exists(readOnly));
  EXPECT_EQ(m_fileSystem->DeleteFile("D:\\f\\folder").outcome, Outcome::Folder);
  EXPECT_TRUE(fs::exists(m_volume / "f" / "folder"));
  EXPECT_EQ(m_fileSystem->DeleteFile("D:\\f\\missing").outcome, Outcome::NotFound);
  EXPECT_EQ(m_fileSystem->DeleteFile("D:\\").outcome, Outcome::Folder);

  EXPECT_TRUE(m_fileSystem->DeleteFile("D:\\f\\LINK"));
  EXPECT_FALSE(fs::is_symlink(m_volume / "f" / "link"));
  EXPECT_TRUE(fs::exists(target));

  EXPECT_TRUE(m_fileSystem->DeleteFile("D:\\f\\a\uF03Ab"));
  EXPECT_FALSE(fs::exists(m_volume / "f" / "a:b"));
  EXPECT_TRUE(fs::exists(m_volume / "f" / "a_b"));
}

// "Pod" beside "pod": typed paths take a name in another case only when it names one entry;
// listed paths (NameMatching::Exact) take names exactly, so a twin or a case variant that
// replaced a listed file is never read, changed or deleted in its place.
TEST_F(LinuxFileSystemTest, ExactNamesNeverReachATwinThatDiffersOnlyInCase) {
  MakeFile("perl/Pod/perlfunc.pod");
  MakeFile("perl/pod/perlvar.pod");
  const fs::path variant = MakeFile("only/THUMBS.DB");
  constexpr auto Exact = platform::NameMatching::Exact;

  EXPECT_EQ(List("D:\\perl\\Pod\\*.*"), std::vector<std::string>{"perlfunc.pod"});
  EXPECT_EQ(List("D:\\perl\\pod\\*.*"), std::vector<std::string>{"perlvar.pod"});
  EXPECT_EQ(m_fileSystem->FindFirst("D:\\perl\\POD\\*.*"), nullptr);
  EXPECT_EQ(m_fileSystem->FindFirst("D:\\PERL\\pod\\*.*", Exact), nullptr);
  EXPECT_NE(m_fileSystem->FindFirst("D:\\perl\\pod\\*.*", Exact), nullptr);

  EXPECT_NE(m_fileSystem->GetFileAttributes("D:\\only\\thumbs.db"), InvalidFileAttributes);
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\only\\thumbs.db", Exact), InvalidFileAttributes);
  EXPECT_FALSE(m_fileSystem->SetFileAttributes("D:\\only\\thumbs.db", AttributeReadOnly, Exact));
  EXPECT_EQ(m_fileSystem->DeleteFile("D:\\only\\thumbs.db", Exact).outcome,
            platform::DeleteResult::Outcome::NotFound);
  EXPECT_TRUE(fs::exists(variant));
  EXPECT_EQ(m_fileSystem->ToUnixPath("D:\\only\\THUMBS.DB", Exact), variant.string());
  EXPECT_TRUE(m_fileSystem->DeleteFile("D:\\only\\THUMBS.DB", Exact));
  EXPECT_FALSE(fs::exists(variant));
}

TEST_F(LinuxFileSystemTest, SetsAttributesThroughModeAndStoredBits) {
  const fs::path file = MakeFile("f/file");
  const std::uint32_t original = m_fileSystem->GetFileAttributes("D:\\f\\file");

  ASSERT_TRUE(m_fileSystem->SetFileAttributes("D:\\f\\file", original | AttributeReadOnly));
  EXPECT_EQ(fs::status(file).permissions() &
                (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
  EXPECT_FALSE(m_fileSystem->DeleteFile("D:\\f\\file"));

  ASSERT_TRUE(m_fileSystem->SetFileAttributes("D:\\f\\file", original));
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\f\\file"), original);
  EXPECT_LT(::getxattr(file.c_str(), "user.DOSATTRIB", nullptr, 0), 0)
      << "bits the name and mode already tell need no stored attribute";

  ASSERT_TRUE(m_fileSystem->SetFileAttributes("D:\\f\\file", original | AttributeHidden));
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\f\\file") & AttributeHidden, AttributeHidden);
  EXPECT_FALSE(m_fileSystem->SetFileAttributes("D:\\f\\missing", 0));
}

// Runs the call as an ordinary user, so that root's leave to read and write anything does not hide
// what a user meets. Credentials belong to each thread for the kernel: the raw system calls change
// those of a thread of its own (the C library's would change every thread's).
constexpr uid_t OrdinaryUser = 65534;
void AsOrdinaryUser(const std::function<void()>& call) {
  if (::geteuid() != 0) {
    call();
    return;
  }
  std::thread([&] {
    if (::syscall(SYS_setresgid, -1, OrdinaryUser, -1) != 0 ||
        ::syscall(SYS_setresuid, -1, OrdinaryUser, -1) != 0) {
      ADD_FAILURE() << "cannot take the credentials of an ordinary user";
      return;
    }
    call();
  }).join();
}

// An ordinary user may write the extended attributes of their own file only while it is writable: a
// file whose DOS bits are stored (a name starting with a dot, one marked by Samba) still turns
// read-only and back, and is hidden while read-only, with nothing left half done.
TEST_F(LinuxFileSystemTest, TheOwnerOfAFileSetsItsStoredBitsAndMakesItReadOnly) {
  const fs::path dotFile = MakeFile("f/.profile");
  const fs::path marked = MakeFile("f/marked");
  ASSERT_EQ(::setxattr(marked.c_str(), "user.DOSATTRIB", "0x20", 4, 0), 0);
  if (::geteuid() == 0) {
    for (const fs::path& file : {dotFile, marked}) {
      ASSERT_EQ(::chown(file.c_str(), OrdinaryUser, OrdinaryUser), 0);
    }
  }
  // The drive's folders are opened while the test can still reach them, and kept open by a pass:
  // the temporary folder above them is root's alone.
  const FileSystemPass pass(*m_fileSystem);
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\f\\marked"), AttributeArchive);

  struct Case {
    const char* path;
    std::uint32_t set;
    std::uint32_t read;
  };
  const Case cases[] = {
      {.path = "D:\\f\\.profile",
       .set = AttributeReadOnly,
       .read = AttributeHidden | AttributeReadOnly},
      {.path = "D:\\f\\.profile", .set = 0, .read = AttributeHidden},
      {.path = "D:\\f\\marked",
       .set = AttributeArchive | AttributeReadOnly,
       .read = AttributeArchive | AttributeReadOnly},
      {.path = "D:\\f\\marked",
       .set = AttributeHidden | AttributeReadOnly,
       .read = AttributeHidden | AttributeReadOnly},
      {.path = "D:\\f\\marked", .set = AttributeArchive, .read = AttributeArchive},
  };
  for (const Case& test : cases) {
    AsOrdinaryUser(
        [&] { EXPECT_TRUE(m_fileSystem->SetFileAttributes(test.path, test.set)) << test.path; });
    EXPECT_EQ(m_fileSystem->GetFileAttributes(test.path), test.read)
        << test.path << " " << test.set;
  }
}

// A folder its user may not read lists nothing, yet it exists: a search of it reports a folder
// that could not be read, not one that is gone.
TEST_F(LinuxFileSystemTest, AFolderTheUserMayNotReadStillExists) {
  MakeFile("f/locked/inside/x");
  const fs::path locked = m_volume / "f" / "locked";
  fs::permissions(locked, fs::perms::none);
  // Opened by root and kept open by a pass: the temporary folder above is root's alone.
  const FileSystemPass pass(*m_fileSystem);
  EXPECT_EQ(m_fileSystem->GetFileAttributes("D:\\f\\locked"),
            AttributeDirectory | AttributeReadOnly);

  AsOrdinaryUser([&] {
    EXPECT_EQ(m_fileSystem->FindFirst("D:\\f\\locked\\*.*"), nullptr);
    EXPECT_TRUE(m_fileSystem->DirectoryExists("D:\\f\\locked"));
    EXPECT_FALSE(m_fileSystem->DirectoryExists("D:\\f\\locked\\inside"));
  });
  fs::permissions(locked, fs::perms::owner_all);
}

// A walk tells why a folder gave no listing, in the system's own words.
TEST_F(LinuxFileSystemTest, AWalkedFolderThatCannotBeListedTellsWhy) {
  MakeFile("w/gone/x");
  MakeFile("w/kept/x");
  const std::unique_ptr<WalkedFolder> top = m_fileSystem->OpenWalk("D:\\w");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->List(), nullptr);
  EXPECT_EQ(top->ListingError(), 0);
  const std::unique_ptr<WalkedFolder> gone = top->Subfolder("gone");
  const std::unique_ptr<WalkedFolder> kept = top->Subfolder("kept");
  fs::remove_all(m_volume / "w" / "gone");

  EXPECT_EQ(gone->List(), nullptr);
  EXPECT_EQ(gone->ListingError(), ENOENT);
  EXPECT_NE(kept->List(), nullptr);
  EXPECT_EQ(kept->ListingError(), 0);
}

TEST_F(LinuxFileSystemTest, ReportsDrivesAndStoredNames) {
  MakeFile("Data/Photos/x");
  EXPECT_EQ(m_fileSystem->LogicalDrives(), (1u << 2) | (1u << 3));
  EXPECT_EQ(m_fileSystem->GetDriveKind("D:\\"), DriveFixed);
  EXPECT_EQ(m_fileSystem->GetDriveKind("e:\\"), DriveNoRootDirectory);
  EXPECT_TRUE(m_fileSystem->GetTotalSize("D:\\").has_value());
  EXPECT_FALSE(m_fileSystem->GetTotalSize("E:\\").has_value());
  EXPECT_EQ(m_fileSystem->GetStoredName("D:\\DATA\\PHOTOS").value_or(""), "Photos");
  EXPECT_FALSE(m_fileSystem->GetStoredName("D:\\").has_value());
  EXPECT_EQ(m_fileSystem->ToDosPath(m_volume.string() + "/Data/a:b").value_or(""),
            "D:\\Data\\a\uF03Ab");
  EXPECT_EQ(m_fileSystem->ToDosPath(m_volume.string()).value_or(""), "D:\\");
}

TEST(LinuxFileSystemMounts, LeavesMountPointsOutOfTheirParentsListing) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  char pattern[] = "/tmp/vignetrix-mount-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  fs::create_directory(folder / "mounted");
  fs::create_directory(folder / "plain");
  if (::mount("tmpfs", (folder / "mounted").c_str(), "tmpfs", 0, "size=1m") != 0) {
    fs::remove_all(folder);
    GTEST_SKIP() << "mounting a tmpfs was refused";
  }
  {
    // The machine's other volumes are not asked: one whose server went away would hold the test.
    DriveTable drives("/proc/self/mountinfo", DriveProbe::MountTableText());
    LinuxFileSystem fileSystem(drives);
    const auto dosFolder = fileSystem.ToDosPath(folder.string());
    ASSERT_TRUE(dosFolder.has_value());
    std::vector<std::string> names;
    auto listing = fileSystem.FindFirst(*dosFolder + "\\*.*");
    while (listing && listing->Next()) {
      names.push_back(listing->Name());
    }
    EXPECT_EQ(names, std::vector<std::string>{"plain"});
    EXPECT_FALSE(fileSystem.DirectoryExists(*dosFolder + "\\mounted"));
    EXPECT_FALSE(fileSystem.DirectoryExists(*dosFolder + "\\MOUNTED"));
    const auto mountedDrive = fileSystem.ToDosPath((folder / "mounted").string());
    ASSERT_TRUE(mountedDrive.has_value());
    EXPECT_EQ(mountedDrive->size(), 3u) << "the tmpfs is a drive of its own";
  }
  ::umount((folder / "mounted").c_str());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace platform::linux_fs
