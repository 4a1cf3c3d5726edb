/*
 * Checks the reading of the Linux mount table, from raw text to entries. ReadMountInfo fetches the
 * text, ParseMountInfo turns each valid line into a MountEntry, and DecodeOctalEscapes restores
 * the characters that the kernel writes as octal in paths. Bad input is skipped or left as it
 * stands rather than failing the whole table.
 */
#include "platform/linux/MountTable.h"
#include "platform/linux/PathEscaping.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace platform::linux_fs {
namespace {

TEST(DecodeOctalEscapes, DecodesThreeDigitOctalEscapesOnly) {
  struct Case {
    const char* field;
    const char* decoded;
  };
  // Each escape yields one byte, so \303\251 gives the two UTF-8 bytes of an accented letter. Text
  // that is no full escape stays unchanged: \04 is a digit short, 9 is not octal, and \477 would
  // be 4*64 + 7*8 + 7 = 319, too large for a byte.
  const Case cases[] = {
      {R"(/mnt/My\040Disk)", "/mnt/My Disk"},
      {R"(/a\011b\012c)", "/a\tb\nc"},
      {R"(/back\134slash)", "/back\\slash"},
      {R"(\040\040)", "  "},
      {R"(/mnt/\303\251t\303\251)", "/mnt/\xc3\xa9t\xc3\xa9"},
      {R"(/no\04)", R"(/no\04)"},
      {R"(/no\9999)", R"(/no\9999)"},
      {R"(/no\477)", R"(/no\477)"},
      {R"(/end\)", R"(/end\)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeOctalEscapes(c.field), c.decoded) << c.field;
  }
}

TEST(ParseMountInfo, ReadsEveryFieldAroundTheOptionalOnes) {
  // The first line has two optional fields before the lone dash and the second has none, so the
  // fields after the dash cannot be found by a fixed position.
  const std::vector<MountEntry> entries = ParseMountInfo(
      "36 35 98:0 /mnt1 /mnt/My\\040Disk rw,noatime master:1 shared:7 - ext3 /dev/root "
      "rw,errors=continue\n"
      "37 36 0:51 / /mnt/remote rw - fuse.sshfs user@host:/home/user rw,user_id=0\n");
  ASSERT_EQ(entries.size(), 2u);
  const MountEntry& first = entries[0];
  EXPECT_EQ(first.mountId, 36);
  EXPECT_EQ(first.parentId, 35);
  EXPECT_EQ(first.majorMinor, "98:0");
  EXPECT_EQ(first.root, "/mnt1");
  EXPECT_EQ(first.mountPoint, "/mnt/My Disk");
  EXPECT_EQ(first.fileSystemType, "ext3");
  EXPECT_EQ(first.source, "/dev/root");
  EXPECT_EQ(first.superOptions, "rw,errors=continue");
  EXPECT_EQ(entries[1].fileSystemType, "fuse.sshfs");
  EXPECT_EQ(entries[1].source, "user@host:/home/user");
}

TEST(ParseMountInfo, SkipsLinesThatDoNotParse) {
  const char* badLines[] = {
      "garbage",
      "",
      "40 28 8:1 / /mnt rw ext4 /dev/sda1 rw",        // no separator
      "40 28 8:1 / /mnt rw - ext4 /dev/sda1",         // a field missing after it
      "40 28 8:1 / - ext4 /dev/sda1 rw",              // a field missing before it
      "x 28 8:1 / /mnt rw - ext4 /dev/sda1 rw",       // id not a number
      "40 28 8-1 / /mnt rw - ext4 /dev/sda1 rw",      // device number without colon
      "40 28 8:1 / relative rw - ext4 /dev/sda1 rw",  // mount point not absolute
  };
  const std::string good = "41 28 8:2 / /data rw - ext4 /dev/sda2 rw";
  // The bad line stands on both sides of the good one, the last time without a newline, so parsing
  // has to go on after it and cope with it at the end.
  for (const char* bad : badLines) {
    const std::vector<MountEntry> entries =
        ParseMountInfo(std::string(bad) + "\n" + good + "\n" + bad);
    ASSERT_EQ(entries.size(), 1u) << bad;
    EXPECT_EQ(entries[0].mountPoint, "/data") << bad;
  }
}

TEST(ReadMountInfo, ReadsTheWholeFileAndReportsAMissingOne) {
  const std::optional<std::string> ownTable = ReadMountInfo("/proc/self/mountinfo");
  ASSERT_TRUE(ownTable.has_value());
  EXPECT_FALSE(ParseMountInfo(*ownTable).empty());

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::filesystem::path file = folder.filePath("mountinfo").toStdString();
  std::string longText;
  // Every line has at least 40 bytes, so the text exceeds 80,000 bytes and a reader that stops
  // after one small buffer would return only part of it.
  for (int line = 0; line < 2000; ++line) {
    longText += std::to_string(100 + line) + " 1 0:" + std::to_string(line) + " / /mnt/m" +
                std::to_string(line) + " rw - tmpfs tmpfs rw\n";
  }
  // The unnamed stream is closed at the end of this statement, so the whole text is in the file
  // before it is read back.
  std::ofstream(file) << longText;
  EXPECT_EQ(ReadMountInfo(file.string()), longText);
  std::filesystem::remove(file);
  // A missing file gives no value, which a caller can tell from an empty table.
  EXPECT_FALSE(ReadMountInfo(file.string()).has_value());
}

}  // namespace
}  // namespace platform::linux_fs
