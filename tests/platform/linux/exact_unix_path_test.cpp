/*
 * Checks the DOS-to-Unix path conversion against a drive table built from a made-up mount list,
 * first with fixed pairs, then by sending Unix paths through LinuxFileSystem and back.
 */
#include "platform/linux/ExactUnixPath.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>
#include <string>

#include "platform/linux/LinuxFileSystem.h"

namespace platform::linux_fs {
namespace {

// The root, and a second volume as D:.
class ExactUnixPathTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    const std::string file = m_folder.filePath("mountinfo").toStdString();
    // The temporary stream closes at the end of this statement, so the full text is on disk before
    // the table is built from it. In mount tables \040 is an octal escape for a space, hence
    // "/mnt/d e".
    std::ofstream(file) << "1 0 0:30 / / rw - ext4 /dev/vda rw\n"
                        << "2 1 0:31 / /mnt/d\\040e rw - ext4 /dev/vdb rw\n";
    m_drives.emplace(file, DriveProbe::MountTableText());
  }

  QTemporaryDir m_folder;
  std::optional<DriveTable> m_drives;
};

TEST_F(ExactUnixPathTest, MapsEachNameBackToItsBytes) {
  struct Case {
    const char* dosPath;
    std::optional<std::string> unixPath;
  };
  // U+F03A yields byte 0x3A, the colon, and U+F0E9 yields the lone byte 0xE9, which is not valid
  // UTF-8; the ordinary É keeps its UTF-8 bytes.
  const Case cases[] = {
      {"C:\\", "/"},
      {"D:\\", "/mnt/d e"},
      {"C:\\home\\photos\\Thumbs.db", "/home/photos/Thumbs.db"},
      {"D:\\a\uF03Ab\uF03F.db", "/mnt/d e/a:b?.db"},
      {"D:\\caf\uF0E9\\x", "/mnt/d e/caf\xE9/x"},
      {"D:\\Été\\x", "/mnt/d e/Été/x"},
      {"E:\\x", std::nullopt},
      // U+F041 stands for no byte a Unix name may hold as it is: no name maps to it.
      {"C:\\\uF041", std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ExactUnixPath(*m_drives, test.dosPath), test.unixPath) << test.dosPath;
  }
}

TEST_F(ExactUnixPathTest, IsTheInverseOfTheDosPathAUnixPathIsShownBy) {
  LinuxFileSystem fileSystem(*m_drives);
  // Control bytes, backslashes and invalid UTF-8 must all survive the round trip.
  for (const char* unixPath : {"/", "/mnt/d e", "/mnt/d e/x\x01y", "/tmp/a\\b|c", "/\xFF\xFE"}) {
    const std::optional<std::string> dosPath = fileSystem.ToDosPath(unixPath);
    ASSERT_TRUE(dosPath.has_value()) << unixPath;
    EXPECT_EQ(ExactUnixPath(*m_drives, *dosPath), std::optional<std::string>(unixPath)) << *dosPath;
  }
}

}  // namespace
}  // namespace platform::linux_fs
