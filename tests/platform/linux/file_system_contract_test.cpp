#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/linux/NameMapping.h"
#include "platform/linux/ServedFileSystem.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/TemporaryDrive.h"

// What callers of platform::FileSystem rely on, asked of the real Linux layer over a temporary
// folder and of the fake the other tests run on, so that the fake cannot drift from the real one.
namespace platform {
namespace {

namespace fs = std::filesystem;
using Outcome = DeleteResult::Outcome;
constexpr NameMatching Exact = NameMatching::Exact;
constexpr NameMatching Typed = NameMatching::ExactOrSoleCaseVariant;

std::uint32_t ReadOnlyBit(bool readOnly) {
  return readOnly ? std::uint32_t{AttributeReadOnly} : 0;
}

// Drive D: of the fake, built through its own API.
class FakeDrive {
 public:
  FakeDrive() { m_fileSystem->AddDrive('D', DriveFixed); }

  FileSystem& Files() { return *m_fileSystem; }
  void AddFolder(const std::string& path, bool readOnly) {
    m_fileSystem->AddFolder(path, AttributeDirectory | ReadOnlyBit(readOnly));
  }
  void AddFile(const std::string& path, std::uint64_t size, bool readOnly) {
    m_fileSystem->AddFile(path, size, AttributeArchive | ReadOnlyBit(readOnly));
  }
  void RewriteFile(const std::string& path, std::uint64_t size) {
    m_fileSystem->RewriteFile(path, size);
  }
  void RecreateFile(const std::string& path) { m_fileSystem->RecreateFile(path); }
  std::optional<std::string> RefuseListing(const std::string& folder) {
    m_fileSystem->FailListing(folder);
    return std::nullopt;
  }
  void DestroyFileSystem() { m_fileSystem.reset(); }

 private:
  std::unique_ptr<test_support::FakeFileSystem> m_fileSystem =
      std::make_unique<test_support::FakeFileSystem>();
};

// Drive D: of the real layer: a temporary folder, the DOS names made into Unix names as the
// layer maps them ("a\uF03Ab" is the file "a:b").
class RealDrive {
 public:
  ~RealDrive() {
    for (const fs::path& folder : m_refusing) {
      fs::permissions(folder, fs::perms::owner_all);
    }
  }

  FileSystem& Files() { return m_drive.FileSystem(); }
  linux_fs::LinuxFileSystem& Direct() { return m_drive.FileSystem(); }
  linux_fs::DriveTable& Drives() { return m_drive.Drives(); }
  void AddFolder(const std::string& path, bool readOnly) {
    const fs::path folder = UnixPath(path);
    fs::create_directories(folder);
    if (readOnly) {
      fs::permissions(folder, WriteBits, fs::perm_options::remove);
    }
  }
  void AddFile(const std::string& path, std::uint64_t size, bool readOnly) {
    const fs::path file = UnixPath(path);
    fs::create_directories(file.parent_path());
    std::ofstream{file};
    fs::resize_file(file, size);
    if (readOnly) {
      fs::permissions(file, WriteBits, fs::perm_options::remove);
    }
  }
  // New content written into the same file.
  void RewriteFile(const std::string& path, std::uint64_t size) {
    std::ofstream(UnixPath(path), std::ios::trunc) << std::string(size, 'x');
  }
  void RecreateFile(const std::string& path) {
    const fs::path file = UnixPath(path);
    const auto size = fs::file_size(file);
    fs::remove(file);
    AddFile(path, size, false);
  }
  // The file system and its drive table go; the folders stay.
  void DestroyFileSystem() { m_drive.DestroyFileSystem(); }
  // Nothing, or why the folder cannot be made unreadable here.
  std::optional<std::string> RefuseListing(const std::string& folder) {
    if (::geteuid() == 0) {
      return "root reads a folder whatever its mode";
    }
    m_refusing.push_back(UnixPath(folder));
    fs::permissions(m_refusing.back(), fs::perms::none);
    return std::nullopt;
  }

 private:
  static constexpr fs::perms WriteBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

  fs::path UnixPath(const std::string& dosPath) const {
    fs::path path = m_drive.Volume();
    std::size_t start = 3;  // after "D:\"
    while (start < dosPath.size()) {
      const std::size_t end = std::min(dosPath.find('\\', start), dosPath.size());
      path /= linux_fs::DosNameToUnix(dosPath.substr(start, end - start)).value();
      start = end + 1;
    }
    return path;
  }

  test_support::TemporaryDrive m_drive;
  std::vector<fs::path> m_refusing;
};

// The real layer's drive with every call made by a volume server, as the window makes the calls
// into drives that may hang.
class ServedDrive : public RealDrive {
 public:
  FileSystem& Files() { return *m_served; }
  void DestroyFileSystem() {
    m_served.reset();
    RealDrive::DestroyFileSystem();
  }

 private:
  std::unique_ptr<linux_fs::ServedFileSystem> m_served =
      std::make_unique<linux_fs::ServedFileSystem>(
          Drives(), Direct(),
          std::make_shared<linux_fs::VolumeServers>(VIGNETRIX_VOLUME_SERVER_PATH,
                                                    linux_fs::VolumeServers::Served::EveryDrive));
};

template <typename Drive>
class FileSystemContract : public testing::Test {
 protected:
  struct Entry {
    std::string path;
    bool folder = false;
    std::uint64_t size = 0;
    bool readOnly = false;
  };

  void Make(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
      if (entry.folder) {
        m_drive.AddFolder(entry.path, entry.readOnly);
      } else {
        m_drive.AddFile(entry.path, entry.size, entry.readOnly);
      }
    }
  }

  std::vector<std::string> List(const std::string& folder, NameMatching matching = Typed) {
    std::vector<std::string> names;
    const auto listing = m_files.FindFirst(folder + "\\*.*", matching);
    while (listing && listing->Next()) {
      names.push_back(listing->Name());
    }
    return names;
  }

  FileIdentity ListedIdentity(const std::string& folder, const std::string& name) {
    const auto listing = m_files.FindFirst(folder + "\\*.*", Exact);
    while (listing && listing->Next()) {
      if (listing->Name() == name) {
        return listing->Identity();
      }
    }
    return {};
  }

  bool Exists(const std::string& path) {
    return m_files.GetFileAttributes(path, Exact) != InvalidFileAttributes;
  }

  // An attempt to remove an entry, what it must answer and the entry it must leave, if any.
  struct Removal {
    const char* path;
    NameMatching matching;
    FileIdentity identity;
    Outcome outcome;
    const char* leftInPlace;
  };

  // The identities of D:\f\replaced, since made again, and of D:\f\listed as listed.
  struct ListedIdentities {
    FileIdentity replaced;
    FileIdentity listed;
  };

  // The folder D:\f where removals are tried: a plain file, a read-only one, a folder, twins that
  // differ only in case, a name in capitals, a file made again since it was listed and one left
  // as listed.
  ListedIdentities MakeRemovalFolder() {
    Make({{"D:\\f\\plain"},
          {"D:\\f\\read-only", false, 0, true},
          {"D:\\f\\folder", true},
          {"D:\\f\\Twin"},
          {"D:\\f\\twin"},
          {"D:\\f\\THUMBS.DB"},
          {"D:\\f\\replaced"},
          {"D:\\f\\listed"}});
    const FileIdentity replaced = ListedIdentity("D:\\f", "replaced");
    m_drive.RecreateFile("D:\\f\\replaced");
    return {replaced, ListedIdentity("D:\\f", "listed")};
  }

  // Tries each removal in turn, in the same folder.
  template <typename Remove>
  void ExpectRemovals(std::span<const Removal> removals, Remove remove) {
    for (const Removal& test : removals) {
      EXPECT_EQ(remove(test.path, test.matching, test.identity).outcome, test.outcome) << test.path;
      if (test.leftInPlace != nullptr) {
        EXPECT_TRUE(Exists(test.leftInPlace)) << test.path;
      }
    }
  }

  Drive m_drive;
  FileSystem& m_files = m_drive.Files();
};

using Implementations = testing::Types<FakeDrive, RealDrive, ServedDrive>;
class ImplementationNames {
 public:
  template <typename Drive>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<Drive, FakeDrive>) {
      return "Fake";
    } else if constexpr (std::is_same_v<Drive, RealDrive>) {
      return "Linux";
    } else {
      return "Served";
    }
  }
};
TYPED_TEST_SUITE(FileSystemContract, Implementations, ImplementationNames);

TYPED_TEST(FileSystemContract, ReportsItsDriveAndNoOther) {
  EXPECT_NE(this->m_files.LogicalDrives() & (DriveMask{1} << ('D' - 'A')), 0u);
  EXPECT_EQ(this->m_files.LogicalDrives() & (DriveMask{1} << ('Q' - 'A')), 0u);
  EXPECT_EQ(this->m_files.GetDriveKind("D:\\"), DriveFixed);
  EXPECT_EQ(this->m_files.GetDriveKind("Q:\\"), DriveNoRootDirectory);
  EXPECT_TRUE(this->m_files.GetTotalSize("D:\\").has_value());
  EXPECT_FALSE(this->m_files.GetTotalSize("Q:\\").has_value());
  EXPECT_FALSE(this->m_files.GetVolumeInformation("Q:\\").has_value());
}

// Upper-cased and compared as UTF-16 code units, as NTFS compares: digits before letters, "_" and
// "[" after them, accented capitals after every ASCII name, and a character beyond the 16-bit
// range (a surrogate pair) before the private-use characters that stand for ":" in a Unix name.
// Twins differing only in case follow each other, capitals first.
TYPED_TEST(FileSystemContract, ListsEveryEntryOnceInNtfsOrderWithoutDotEntries) {
  const std::vector<std::string> ordered = {
      "10",    "9",   "A",   "a",    "a\U0001F600", "a\uF03Ab", "beta",
      "gamma", "Pod", "pod", "Zeta", "[x]",         "_under",   "\xC3\x89t\xC3\xA9"};
  for (const char* name : {"pod", "_under", "beta", "Zeta", "a\uF03Ab", "9", "Pod", "A", "[x]",
                           "10", "a", "\xC3\x89t\xC3\xA9", "a\U0001F600"}) {
    this->Make({{std::string("D:\\f\\") + name}});
  }
  this->Make({{"D:\\f\\gamma", true}, {"D:\\f\\gamma\\inside"}});

  EXPECT_EQ(this->List("D:\\f"), ordered);
  EXPECT_EQ(this->List("d:\\F"), ordered);
  EXPECT_EQ(this->List("D:\\f\\gamma"), std::vector<std::string>{"inside"});
}

// Paths as people type them find a name in another case when it names one entry; paths the
// program made from a listing find names exactly, so "Pod" and "pod" never stand in for each
// other, and neither does "THUMBS.DB" for a listed "Thumbs.db" that has gone. Case is Unicode
// case folding, not upper-casing: the Kelvin sign is "k", the dotless "ı" is not "I".
TYPED_TEST(FileSystemContract, FindsNamesByCaseOnlyWhereThatNamesOneEntry) {
  this->Make({{"D:\\perl\\Pod\\perlfunc.pod", false, 1},
              {"D:\\perl\\pod\\perlvar.pod", false, 2},
              {"D:\\Données\\Été", true},
              {"D:\\only\\THUMBS.DB", false, 3},
              {"D:\\only\\a\uF03Ab", false, 4},
              {"D:\\unicode\\\u212A", true},
              {"D:\\unicode\\\u0131", true}});

  struct Case {
    const char* path;
    NameMatching matching;
    std::uint32_t attributes;
  };
  const Case cases[] = {
      {.path = "D:\\perl\\Pod", .matching = Exact, .attributes = AttributeDirectory},
      {.path = "D:\\perl\\pod", .matching = Exact, .attributes = AttributeDirectory},
      {.path = "D:\\perl\\POD", .matching = Typed, .attributes = InvalidFileAttributes},
      {.path = "D:\\perl\\POD\\perlvar.pod",
       .matching = Typed,
       .attributes = InvalidFileAttributes},
      {.path = "D:\\PERL\\Pod\\PERLFUNC.POD", .matching = Typed, .attributes = AttributeArchive},
      {.path = "D:\\PERL\\Pod\\perlfunc.pod",
       .matching = Exact,
       .attributes = InvalidFileAttributes},
      {.path = "d:\\DONNÉES\\été", .matching = Typed, .attributes = AttributeDirectory},
      {.path = "D:\\DONNÉES\\ÉTÉ\\", .matching = Typed, .attributes = AttributeDirectory},
      {.path = "D:\\Données\\été", .matching = Exact, .attributes = InvalidFileAttributes},
      {.path = "D:\\only\\thumbs.db", .matching = Typed, .attributes = AttributeArchive},
      {.path = "D:\\only\\thumbs.db", .matching = Exact, .attributes = InvalidFileAttributes},
      {.path = "D:\\only\\THUMBS.DB", .matching = Exact, .attributes = AttributeArchive},
      {.path = "D:\\ONLY\\A\uF03AB", .matching = Typed, .attributes = AttributeArchive},
      {.path = "D:/only/THUMBS.DB", .matching = Exact, .attributes = AttributeArchive},
      {.path = "D:\\unicode\\k", .matching = Typed, .attributes = AttributeDirectory},
      {.path = "D:\\unicode\\I", .matching = Typed, .attributes = InvalidFileAttributes},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(this->m_files.GetFileAttributes(test.path, test.matching), test.attributes)
        << test.path;
  }

  EXPECT_EQ(this->List("D:\\perl"), (std::vector<std::string>{"Pod", "pod"}));
  EXPECT_EQ(this->List("D:\\perl\\Pod"), std::vector<std::string>{"perlfunc.pod"});
  EXPECT_EQ(this->List("D:\\perl\\pod"), std::vector<std::string>{"perlvar.pod"});
  EXPECT_EQ(this->m_files.FindFirst("D:\\perl\\POD\\*.*"), nullptr);
  EXPECT_EQ(this->List("D:\\ONLY"), (std::vector<std::string>{"a\uF03Ab", "THUMBS.DB"}));
  EXPECT_EQ(this->m_files.FindFirst("D:\\ONLY\\*.*", Exact), nullptr);
}

// The name as stored, whatever the case it was asked in; nothing for the root, for a missing name
// and for a name that two entries answer.
TYPED_TEST(FileSystemContract, GivesTheStoredNameOfAPath) {
  this->Make({{"D:\\Données\\Été", true},
              {"D:\\perl\\Pod", true},
              {"D:\\perl\\pod", true},
              {"D:\\only\\a\uF03Ab"}});

  struct Case {
    const char* path;
    std::optional<std::string> storedName;
  };
  const Case cases[] = {
      {"D:\\DONNÉES\\ÉTÉ", "Été"},        {"d:\\données\\été\\", "Été"},
      {"D:\\DONNÉES", "Données"},         {"D:\\perl\\pod", "pod"},
      {"D:\\perl\\Pod", "Pod"},           {"D:\\perl\\POD", std::nullopt},
      {"D:\\ONLY\\A\uF03AB", "a\uF03Ab"}, {"D:\\DONNÉES\\ÉTÉS", std::nullopt},
      {"D:\\missing\\Été", std::nullopt}, {"D:\\", std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(this->m_files.GetStoredName(test.path), test.storedName) << test.path;
  }
}

// Folders are folders and nothing else; files are archived, read-only when they cannot be
// written, hidden when their name starts with a dot; a listing gives what a single question gives.
TYPED_TEST(FileSystemContract, GivesAttributesAndSizesAsListedAndAsAsked) {
  struct Case {
    typename TestFixture::Entry entry;
    std::uint32_t attributes;
  };
  const Case cases[] = {
      {{"D:\\f\\.cache", true}, AttributeDirectory | AttributeHidden},
      {{"D:\\f\\.hidden", false, 7}, AttributeHidden | AttributeArchive},
      {{"D:\\f\\empty"}, AttributeArchive},
      {{"D:\\f\\folder", true}, AttributeDirectory},
      {{"D:\\f\\large.db", false, 5'000'000'000}, AttributeArchive},
      {{"D:\\f\\locked", true, 0, true}, AttributeDirectory | AttributeReadOnly},
      {{"D:\\f\\read-only.db", false, 12, true}, AttributeReadOnly | AttributeArchive},
  };
  for (const Case& test : cases) {
    this->Make({test.entry});
  }

  const auto listing = this->m_files.FindFirst("D:\\f\\*.*");
  ASSERT_NE(listing, nullptr);
  for (const Case& test : cases) {
    ASSERT_TRUE(listing->Next()) << test.entry.path;
    EXPECT_EQ("D:\\f\\" + listing->Name(), test.entry.path);
    EXPECT_EQ(listing->Attributes(AttributeDirectory) & AttributeDirectory,
              test.attributes & AttributeDirectory)
        << test.entry.path;
    EXPECT_EQ(listing->Attributes(AllAttributes), test.attributes) << test.entry.path;
    if (!test.entry.folder) {
      EXPECT_EQ(listing->Size(), test.entry.size) << test.entry.path;
    }
    EXPECT_TRUE(listing->Identity().Known()) << test.entry.path;
    EXPECT_EQ(this->m_files.GetFileAttributes(test.entry.path), test.attributes) << test.entry.path;
  }
  EXPECT_FALSE(listing->Next());
  EXPECT_EQ(this->m_files.GetFileAttributes("D:\\"), AttributeDirectory);
}

TYPED_TEST(FileSystemContract, SetsAttributesOnlyOnTheFileItIsMeantFor) {
  this->Make({{"D:\\f\\file"}, {"D:\\f\\.hidden"}, {"D:\\f\\folder", true}, {"D:\\f\\old"}});
  const FileIdentity old = this->ListedIdentity("D:\\f", "old");
  this->m_drive.RecreateFile("D:\\f\\old");

  struct Case {
    const char* path;
    std::uint32_t set;
    std::uint32_t read;
  };
  const Case cases[] = {
      {.path = "D:\\f\\file",
       .set = AttributeArchive | AttributeReadOnly,
       .read = AttributeArchive | AttributeReadOnly},
      {.path = "D:\\f\\FILE",
       .set = AttributeArchive | AttributeHidden,
       .read = AttributeArchive | AttributeHidden},
      {.path = "D:\\f\\file", .set = 0, .read = AttributeNormal},
      {.path = "D:\\f\\file", .set = AttributeArchive, .read = AttributeArchive},
      {.path = "D:\\f\\folder",
       .set = AttributeReadOnly,
       .read = AttributeDirectory | AttributeReadOnly},
      {.path = "D:\\f\\folder", .set = 0, .read = AttributeDirectory},
      {.path = "D:\\f\\.hidden", .set = 0, .read = AttributeHidden},
      {.path = "D:\\f\\.hidden",
       .set = AttributeReadOnly,
       .read = AttributeHidden | AttributeReadOnly},
  };
  for (const Case& test : cases) {
    EXPECT_TRUE(this->m_files.SetFileAttributes(test.path, test.set)) << test.path;
    EXPECT_EQ(this->m_files.GetFileAttributes(test.path), test.read) << test.path;
  }

  EXPECT_FALSE(this->m_files.SetFileAttributes("D:\\f\\missing", AttributeArchive));
  EXPECT_FALSE(this->m_files.SetFileAttributes("D:\\", AttributeHidden));
  EXPECT_FALSE(this->m_files.SetFileAttributes("D:\\f\\FILE", AttributeReadOnly, Exact));
  EXPECT_FALSE(this->m_files.SetFileAttributes("D:\\f\\old", AttributeReadOnly, Exact, old));
  EXPECT_EQ(this->m_files.GetFileAttributes("D:\\f\\old"), AttributeArchive);
  EXPECT_TRUE(this->m_files.SetFileAttributes("D:\\f\\old", AttributeReadOnly, Exact,
                                              this->ListedIdentity("D:\\f", "old")));
  EXPECT_EQ(this->m_files.GetFileAttributes("D:\\f\\old") & AttributeReadOnly, AttributeReadOnly);
}

// A file rewritten in place is still the file listed; one removed and made again under its name
// is another, even when the system hands it the same inode.
TYPED_TEST(FileSystemContract, TellsTheSameFileFromAChangedOne) {
  this->Make({{"D:\\f\\kept", false, 1}, {"D:\\f\\replaced", false, 1}, {"D:\\f\\other"}});
  const FileIdentity kept = this->ListedIdentity("D:\\f", "kept");
  const FileIdentity replaced = this->ListedIdentity("D:\\f", "replaced");
  ASSERT_TRUE(kept.Known());
  EXPECT_TRUE(SameFile(kept, this->ListedIdentity("D:\\f", "kept")));
  EXPECT_FALSE(SameFile(kept, this->ListedIdentity("D:\\f", "other")));

  this->m_drive.RewriteFile("D:\\f\\kept", 20);
  this->m_drive.RecreateFile("D:\\f\\replaced");
  EXPECT_TRUE(SameFile(kept, this->ListedIdentity("D:\\f", "kept")));
  EXPECT_FALSE(SameFile(replaced, this->ListedIdentity("D:\\f", "replaced")));
}

// What Windows refuses to delete stays; with a known identity, only the file listed goes.
TYPED_TEST(FileSystemContract, DeletesOnlyWhatMayGo) {
  const auto [replaced, listed] = this->MakeRemovalFolder();
  using Removal = typename TestFixture::Removal;
  const Removal removals[] = {
      {.path = "D:\\f\\read-only",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::ReadOnly,
       .leftInPlace = "D:\\f\\read-only"},
      {.path = "D:\\f\\folder",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Folder,
       .leftInPlace = "D:\\f\\folder"},
      {.path = "D:\\",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Folder,
       .leftInPlace = "D:\\f"},
      {.path = "D:\\f\\missing",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = nullptr},
      {.path = "D:\\missing\\plain",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\plain\\x",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = "D:\\f\\plain"},
      {.path = "D:\\f\\plain\\",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = "D:\\f\\plain"},
      {.path = "D:\\f\\folder\\",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Folder,
       .leftInPlace = "D:\\f\\folder"},
      {.path = "D:\\f\\missing\\",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\TWIN",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = "D:\\f\\Twin"},
      {.path = "D:\\f\\thumbs.db",
       .matching = Exact,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = "D:\\f\\THUMBS.DB"},
      {.path = "D:\\f\\replaced",
       .matching = Exact,
       .identity = replaced,
       .outcome = Outcome::Changed,
       .leftInPlace = "D:\\f\\replaced"},
      {.path = "D:\\f\\PLAIN",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Removed,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\plain",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\twin",
       .matching = Exact,
       .identity = {},
       .outcome = Outcome::Removed,
       .leftInPlace = "D:\\f\\Twin"},
      {.path = "D:\\f\\thumbs.db",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Removed,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\listed",
       .matching = Exact,
       .identity = listed,
       .outcome = Outcome::Removed,
       .leftInPlace = nullptr},
  };
  this->ExpectRemovals(
      removals, [this](auto&&... arguments) { return this->m_files.DeleteFile(arguments...); });
  EXPECT_EQ(this->List("D:\\f"),
            (std::vector<std::string>{"folder", "read-only", "replaced", "Twin"}));

  ASSERT_TRUE(this->m_files.SetFileAttributes("D:\\f\\read-only", AttributeArchive));
  EXPECT_TRUE(this->m_files.DeleteFile("D:\\f\\read-only"));
  EXPECT_FALSE(this->Exists("D:\\f\\read-only"));
}

// The recycle bin takes what the shell would: read-only files too, never a folder, and with a
// known identity only the file listed.
TYPED_TEST(FileSystemContract, MovesToTheTrashOnlyWhatMayGo) {
  const auto [replaced, listed] = this->MakeRemovalFolder();
  using Removal = typename TestFixture::Removal;
  const Removal removals[] = {
      {.path = "D:\\f\\folder",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Folder,
       .leftInPlace = "D:\\f\\folder"},
      {.path = "D:\\",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Folder,
       .leftInPlace = "D:\\f"},
      {.path = "D:\\f\\missing",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = nullptr},
      {.path = "D:\\missing\\plain",
       .matching = Exact,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\TWIN",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = "D:\\f\\Twin"},
      {.path = "D:\\f\\thumbs.db",
       .matching = Exact,
       .identity = {},
       .outcome = Outcome::NotFound,
       .leftInPlace = "D:\\f\\THUMBS.DB"},
      {.path = "D:\\f\\replaced",
       .matching = Exact,
       .identity = replaced,
       .outcome = Outcome::Changed,
       .leftInPlace = "D:\\f\\replaced"},
      {.path = "D:\\f\\read-only",
       .matching = Exact,
       .identity = {},
       .outcome = Outcome::Removed,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\PLAIN",
       .matching = Typed,
       .identity = {},
       .outcome = Outcome::Removed,
       .leftInPlace = nullptr},
      {.path = "D:\\f\\twin",
       .matching = Exact,
       .identity = {},
       .outcome = Outcome::Removed,
       .leftInPlace = "D:\\f\\Twin"},
      {.path = "D:\\f\\listed",
       .matching = Exact,
       .identity = listed,
       .outcome = Outcome::Removed,
       .leftInPlace = nullptr},
  };
  this->ExpectRemovals(
      removals, [this](auto&&... arguments) { return this->m_files.MoveToTrash(arguments...); });
  EXPECT_EQ(this->List("D:\\f"),
            (std::vector<std::string>{"folder", "replaced", "THUMBS.DB", "Twin"}));
}

// Nothing to list where the folder is missing or is a file, nor for any other mask; a path through
// a file names nothing, and neither does a file's path ending in a separator.
TYPED_TEST(FileSystemContract, ListsNothingWhereNoFolderCanBeRead) {
  this->Make({{"D:\\f\\file"}, {"D:\\f\\folder\\inside"}});

  struct Case {
    const char* pattern;
    NameMatching matching;
  };
  const Case cases[] = {
      {.pattern = "D:\\missing\\*.*", .matching = Typed},
      {.pattern = "D:\\f\\file\\*.*", .matching = Typed},
      {.pattern = "D:\\f\\file\\*", .matching = Typed},
      {.pattern = "D:\\f\\folder\\*.db", .matching = Typed},
      {.pattern = "D:\\f\\FOLDER\\*.*", .matching = Exact},
      {.pattern = "Q:\\*.*", .matching = Typed},
      {.pattern = "D:\\f\\folder/*.*", .matching = Typed},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(this->m_files.FindFirst(test.pattern, test.matching), nullptr) << test.pattern;
  }
  EXPECT_NE(this->m_files.FindFirst("D:\\f\\folder\\*"), nullptr);
  EXPECT_NE(this->m_files.FindFirst("D:\\*.*"), nullptr);
  EXPECT_EQ(this->m_files.GetFileAttributes("D:\\f\\file\\x"), InvalidFileAttributes);
  EXPECT_EQ(this->m_files.GetFileAttributes("D:\\f\\file\\"), InvalidFileAttributes);
  EXPECT_EQ(this->m_files.GetFileAttributes("D:\\f\\missing"), InvalidFileAttributes);
  EXPECT_EQ(this->m_files.GetFileAttributes("Q:\\f"), InvalidFileAttributes);
}

TYPED_TEST(FileSystemContract, TellsWhichPathsAreFolders) {
  this->Make(
      {{"D:\\f\\file"}, {"D:\\f\\Folder", true}, {"D:\\f\\Pod", true}, {"D:\\f\\pod", true}});

  struct Case {
    const char* path;
    bool folder;
  };
  const Case cases[] = {
      {.path = "D:\\", .folder = true},
      {.path = "d:\\F\\FOLDER", .folder = true},
      {.path = "D:\\f\\Folder\\", .folder = true},
      {.path = "D:\\f\\pod", .folder = true},
      {.path = "D:\\f\\POD", .folder = false},
      {.path = "D:\\f\\file", .folder = false},
      {.path = "D:\\f\\missing", .folder = false},
      {.path = "D:\\f\\file\\x", .folder = false},
      {.path = "Q:\\", .folder = false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(this->m_files.DirectoryExists(test.path), test.folder) << test.path;
  }
}

// A reader caught in a call that never returns may answer once the search that opened its walk is
// over and the file system, with its drive table, is gone: the walk still lists the folders as they
// are on the disk, its subfolders too.
TYPED_TEST(FileSystemContract, AWalkListsItsFoldersOnceItsFileSystemIsGone) {
  this->Make(
      {{"D:\\w\\sub\\Thumbs.db", false, 3}, {"D:\\w\\sub\\inner", true}, {"D:\\w\\other", true}});
  const std::unique_ptr<WalkedFolder> top = this->m_files.OpenWalk("D:\\w");
  ASSERT_NE(top, nullptr);
  this->m_drive.DestroyFileSystem();

  const auto entries = [](WalkedFolder& folder) {
    std::vector<std::pair<std::string, std::uint32_t>> listed;
    const auto listing = folder.List();
    while (listing && listing->Next()) {
      listed.emplace_back(listing->Name(), listing->Attributes(AllAttributes));
    }
    return listed;
  };
  const std::unique_ptr<WalkedFolder> sub = top->Subfolder("sub");
  EXPECT_EQ(entries(*sub), (std::vector<std::pair<std::string, std::uint32_t>>{
                               {"inner", AttributeDirectory}, {"Thumbs.db", AttributeArchive}}));
  EXPECT_EQ(entries(*top), (std::vector<std::pair<std::string, std::uint32_t>>{
                               {"other", AttributeDirectory}, {"sub", AttributeDirectory}}));
}

TYPED_TEST(FileSystemContract, AFolderThatRefusesReadingListsNothingButStaysAFolder) {
  this->Make({{"D:\\f\\locked\\inside"}});
  if (const auto reason = this->m_drive.RefuseListing("D:\\f\\locked")) {
    GTEST_SKIP() << *reason;
  }
  EXPECT_EQ(this->m_files.FindFirst("D:\\f\\locked\\*.*"), nullptr);
  EXPECT_EQ(this->m_files.GetFileAttributes("D:\\f\\locked") & AttributeDirectory,
            AttributeDirectory);
  EXPECT_TRUE(this->m_files.DirectoryExists("D:\\f\\locked"));
  EXPECT_EQ(this->List("D:\\f"), std::vector<std::string>{"locked"});
}

}  // namespace
}  // namespace platform
