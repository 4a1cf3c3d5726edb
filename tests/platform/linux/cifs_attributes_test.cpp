#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "platform/FileAttributes.h"
#include "platform/linux/DosAttributes.h"
#include "platform/linux/PosixLocale.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/ResultListTexts.h"
#include "tests/support/ScriptedProgress.h"

namespace platform::linux_fs {
namespace {

// A share's files as a Windows server reports them: the value of system.cifs_attrib that the cifs
// client gives for each, and the DOS bits the listing must show.
struct ServerFolder {
  const char* path;
  std::uint32_t cifsAttributes;  // FILE_ATTRIBUTE_* as the server sends them
  std::uint32_t dosBits;         // read-only, hidden, system, archive of them
};

constexpr ServerFolder ServerFolders[] = {
    {"S:\\$RECYCLE.BIN", 0x16, AttributeHidden | AttributeSystem},
    {"S:\\System Volume Information", 0x16, AttributeHidden | AttributeSystem},
    {"S:\\Photos", 0x10, 0},
    {"S:\\Photos\\Hidden album", 0x12, AttributeHidden},
    {"S:\\Photos\\Archived", 0x30, AttributeArchive},
    {"S:\\Photos\\Locked", 0x11, AttributeReadOnly},
    // Bits beyond the four a DOS listing shows (offline, not indexed, reparse point, compressed)
    // are left out.
    {"S:\\Photos\\Offline", 0x1000 | 0x2000 | 0x400 | 0x800 | 0x10, 0},
    {"S:\\Photos\\Everything", 0xFFFFFFFF,
     AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive},
};

std::array<unsigned char, 4> CifsValue(std::uint32_t attributes) {
  std::array<unsigned char, 4> value{};
  std::memcpy(value.data(), &attributes, value.size());
  return value;
}

TEST(CifsAttributesTest, AreTheServersOwnBits) {
  for (const ServerFolder& folder : ServerFolders) {
    EXPECT_EQ(CifsAttributeBits(CifsValue(folder.cifsAttributes)), folder.dosBits) << folder.path;
  }
  const std::array<unsigned char, 8> tooLong{0x16};
  EXPECT_EQ(CifsAttributeBits(tooLong), std::nullopt);
  EXPECT_EQ(CifsAttributeBits(std::span(tooLong).first(3)), std::nullopt);
  EXPECT_EQ(CifsAttributeBits({}), std::nullopt);
}

TEST(CifsAttributesTest, AreAskedOfTheSmbClientOnItsSharesOnly) {
  const struct {
    const char* type;
    DosAttributeStore store;
  } cases[] = {
      {"cifs", DosAttributeStore::CifsAttribute},
      {"smb3", DosAttributeStore::CifsAttribute},
      {"ext4", DosAttributeStore::SambaAttribute},
      {"nfs4", DosAttributeStore::SambaAttribute},
      {"vfat", DosAttributeStore::FatIoctl},
      {"ntfs3", DosAttributeStore::NtfsAttribute},
      {"iso9660", DosAttributeStore::None},
      {"fuse.sshfs", DosAttributeStore::SambaAttribute},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(StoreForFileSystem(test.type), test.store) << test.type;
  }
}

// A search of the share, its folders carrying the bits read from the server: the recycle bin and
// the restore points are left out, as on Windows; hidden, archived and read-only folders are
// searched.
TEST(CifsAttributesTest, ASearchOfAWindowsShareLeavesOutItsRecycleBinAndRestorePoints) {
  test_support::FakeFileSystem fileSystem;
  fileSystem.AddDrive('S', DriveRemote);
  for (const ServerFolder& folder : ServerFolders) {
    const auto bits = CifsAttributeBits(CifsValue(folder.cifsAttributes));
    ASSERT_TRUE(bits.has_value()) << folder.path;
    fileSystem.AddFolder(folder.path, AttributeDirectory | *bits);
    fileSystem.AddFile(std::string(folder.path) + "\\Thumbs.db");
  }
  PosixLocale locale;
  core::MemoryResultList results;
  test_support::ScriptedProgress progress;
  core::SearchState state;
  const core::Options options;
  const std::vector<std::string> entries;
  core::SearchEngine engine({fileSystem, locale, results, progress, state, options, entries});

  engine.SearchFolderTree("S:\\", "thumbs.db");

  EXPECT_EQ(test_support::EntryTexts(results),
            (std::vector<std::string>{"S:\\Photos\\Thumbs.db", "S:\\Photos\\Archived\\Thumbs.db",
                                      "S:\\Photos\\Hidden album\\Thumbs.db",
                                      "S:\\Photos\\Locked\\Thumbs.db",
                                      "S:\\Photos\\Offline\\Thumbs.db"}));
}

}  // namespace
}  // namespace platform::linux_fs
