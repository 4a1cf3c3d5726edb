/*
 * Checks how shared folders are recognised from Samba user share files and NFS export lists. Two
 * tests feed text straight to the parsers; the others write such files below a temporary folder
 * and ask a query about DOS paths. The query gets the file locations and a callback that turns
 * Unix paths into DOS paths, so the machine's own shares and drives play no part.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/LinuxShareQuery.h"

namespace {

namespace fs = std::filesystem;
using platform::linux_fs::ExportedPaths;
using platform::linux_fs::LinuxShareQuery;
using platform::linux_fs::ShareSources;
using platform::linux_fs::UserSharePath;

TEST(ExportedPathsTest, TakesTheFirstFieldOfEachEntry) {
  struct Case {
    const char* text;
    std::vector<std::string> paths;
  };
  // A "#" ends the text even in the middle of a word, quotes and the octal escape \040 both keep a
  // space inside a path, and a backslash at the line's end joins the next line, so hostA and hostB
  // belong to /srv/long. Entries that do not start with "/" are dropped.
  const Case cases[] = {
      {"/srv/nfs 192.168.1.0/24(rw,sync)\n", {"/srv/nfs"}},
      {"  /srv/a\t*(ro)\n/srv/b host(rw)", {"/srv/a", "/srv/b"}},
      {"# /srv/commented host(rw)\n\n/srv/real host(rw) # note\n", {"/srv/real"}},
      {"/srv/inline#x host\n", {"/srv/inline"}},
      {"\"/srv/with space\" host(rw)\n", {"/srv/with space"}},
      {"/srv/with\\040space host(rw)\n", {"/srv/with space"}},
      {"/srv/long \\\n    hostA(rw) \\\n    hostB(ro)\n/srv/next h\n", {"/srv/long", "/srv/next"}},
      {"/srv/dos host(rw)\r\n", {"/srv/dos"}},
      {"relative/path host\n-ro\n", {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ExportedPaths(test.text), test.paths) << test.text;
  }
}

// The key counts only at the start of a line: "path=" inside a comment's value is not taken.
TEST(UserSharePathTest, ReadsThePathLine) {
  EXPECT_EQ(UserSharePath("#VERSION 2\npath=/home/anna/Public\ncomment=\nusershare_acl=S-1-1-0:R\n"
                          "guest_ok=n\nsharename=Public\n"),
            "/home/anna/Public");
  EXPECT_EQ(UserSharePath("#VERSION 2\ncomment=path=/not/this\n"), std::nullopt);
}

class LinuxShareQueryTest : public ::testing::Test {
 protected:
  LinuxShareQueryTest() {
    fs::create_directories(Root() / "disk/Music");
    fs::create_directories(Root() / "disk/Public/Inner");
    fs::create_directories(Root() / "disk/Exported Data");
    fs::create_directories(Root() / "disk/Other");
    fs::create_directories(Root() / "config/usershares");
    fs::create_directories(Root() / "config/exports.d");
    fs::create_directory_symlink(Root() / "disk/Other", Root() / "disk/Link");
  }

  // Made canonical because the drive callback compares path prefixes as text: a temporary folder
  // reached through a symbolic link would otherwise not match a resolved share path.
  fs::path Root() const { return fs::canonical(m_directory.path().toStdString()); }

  void Write(const std::string& relative, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // query reads it.
    std::ofstream(Root() / relative) << text;
  }

  ShareSources Sources() const {
    return {(Root() / "config/usershares").string(), (Root() / "config/exports").string(),
            (Root() / "config/exports.d").string()};
  }

  // The temporary folder's "disk" is drive D; no drive holds anything else.
  LinuxShareQuery Query() {
    const std::string disk = (Root() / "disk").string();
    // The callback holds its own copy of the disk path, since the query keeps using it after this
    // function has returned.
    return LinuxShareQuery(
        [disk](const std::string& unixPath) -> std::optional<std::string> {
          if (unixPath == disk) {
            return "D:\\";
          }
          // The slash is part of the comparison, so a sibling such as "disk2" is not taken for a
          // folder on the drive.
          if (unixPath.compare(0, disk.size() + 1, disk + "/") != 0) {
            return std::nullopt;
          }
          // For example, "Public/Inner" below the disk becomes "D:\Public\Inner".
          std::string dosPath = "D:\\" + unixPath.substr(disk.size() + 1);
          std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
          return dosPath;
        },
        Sources());
  }

  QTemporaryDir m_directory;
};

TEST_F(LinuxShareQueryTest, FoldersSharedThroughSambaOrNfsAreSharedAndNothingElse) {
  const std::string disk = (Root() / "disk").string();
  Write("config/usershares/music", "#VERSION 2\npath=" + disk + "/Music/\nsharename=music\n");
  Write("config/usershares/link", "#VERSION 2\npath=" + disk + "/Link\n");
  // No drive holds this path, so the callback returns nothing for it; the other shares must still
  // be found.
  Write("config/usershares/elsewhere", "path=/nowhere/on/a/drive\n");
  Write("config/exports", "\"" + disk + "/Exported Data\" *(ro)\n");
  Write("config/exports.d/public.exports", disk + "/Public host(rw)\n");
  // Would share the whole disk if it were read. That "D:\" is expected to be unshared shows that
  // files in exports.d count only with the ".exports" ending.
  Write("config/exports.d/ignored.conf", disk + " host(rw)\n");
  LinuxShareQuery query = Query();
  struct Case {
    const char* dosPath;
    bool shared;
  };
  // Case and a trailing backslash make no difference. Sharing a folder covers neither the folders
  // below it nor its parent.
  const Case cases[] = {
      {"D:\\Music\\", true},
      {"d:\\MUSIC", true},
      {"D:\\Exported Data\\", true},
      {"D:\\Public\\", true},
      {"D:\\Other\\", true},  // shared through a link to it
      {"D:\\Link\\", false},
      {"D:\\Public\\Inner\\", false},
      {"D:\\", false},
      {"C:\\", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(query.IsShared(test.dosPath), test.shared) << test.dosPath;
  }
}

TEST_F(LinuxShareQueryTest, TheListsAreReadAgainOnlyAfterRefresh) {
  LinuxShareQuery query = Query();
  EXPECT_FALSE(query.IsShared("D:\\"));
  Write("config/exports", (Root() / "disk").string() + " *(ro)\n");
  // Still false although the export is already on disk: the answer comes from the lists read
  // earlier.
  EXPECT_FALSE(query.IsShared("D:\\"));
  query.Refresh();
  EXPECT_TRUE(query.IsShared("D:\\"));
}

TEST_F(LinuxShareQueryTest, MissingLocationsShareNothing) {
  // This callback places every path on "D:\", so a false answer can only mean that no shares were
  // found.
  LinuxShareQuery query([](const std::string&) { return std::optional<std::string>("D:\\"); },
                        {"/nonexistent/usershares", "/nonexistent/exports", "/nonexistent/d"});
  EXPECT_FALSE(query.IsShared("D:\\"));
}

}  // namespace
