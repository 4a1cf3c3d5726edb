/*
 * Checks which reason TrustOfFile gives for a path and a user, on real files, folders and links
 * built below a temporary folder in /tmp. The fixture's helpers create an entry and then give it
 * an owner, which takes root, so the table of cases is skipped for anyone else. Each case starts
 * from an empty folder, builds its own tree, and compares both the reason and the folder blamed.
 * The user is only an argument, so the process never changes its own credentials. A second test,
 * which runs as any user, covers paths that cannot be resolved.
 */
#include "platform/linux/FileTrust.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;

// Users that no account names: neither is root, neither has a private group.
constexpr uid_t User = 4242;
constexpr uid_t Other = 4343;

class FileTrustTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/file-trust-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path Folder(const std::string& relative, mode_t mode = 0755, uid_t owner = 0) const {
    const fs::path folder = m_folder / relative;
    fs::create_directories(folder);
    // Set after creation because the umask trims the mode a folder is created with: under 022,
    // 0777 would end as 0755. Parents that create_directories adds on the way keep their default
    // mode and owner.
    chmod(folder.c_str(), mode);
    EXPECT_EQ(lchown(folder.c_str(), owner, static_cast<gid_t>(-1)), 0) << folder;
    return folder;
  }
  fs::path File(const std::string& relative, mode_t mode = 0644, uid_t owner = 0,
                gid_t group = 0) const {
    const fs::path file = m_folder / relative;
    std::ofstream(file) << "[Filtres]\nDocuments=*\n";
    chmod(file.c_str(), mode);
    EXPECT_EQ(lchown(file.c_str(), owner, group), 0) << file;
    return file;
  }
  fs::path Link(const std::string& relative, const std::string& target, uid_t owner = 0) const {
    const fs::path link = m_folder / relative;
    fs::create_symlink(target, link);
    // lchown changes the link itself; chown would follow it and change the target's owner.
    EXPECT_EQ(lchown(link.c_str(), owner, static_cast<gid_t>(-1)), 0) << link;
    return link;
  }

  fs::path m_folder;
};

TEST_F(FileTrustTest, TrustsOnlyWhatNoOtherUserCouldHaveWrittenOrReplaced) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "files of other users are made by root only";
  }
  struct Case {
    const char* name;
    // Called inside the loop, after the folder is emptied; a path built while the table is filled
    // would be wiped before it is judged.
    std::function<fs::path()> make;  // the path judged
    uid_t user;
    DistrustReason reason;
    const char* folder;  // below the test's folder, for the folder reasons
  };
  const Case cases[] = {
      {"the user's own file", [&] { return File("a", 0644, User); }, User, DistrustReason::None,
       ""},
      {"a file of root's", [&] { return File("a"); }, User, DistrustReason::None, ""},
      {"a read-only file of the user's", [&] { return File("a", 0444, User); }, User,
       DistrustReason::None, ""},
      {"another user's file", [&] { return File("a", 0644, Other); }, User,
       DistrustReason::OwnedByOther, ""},
      {"another user's file, for root", [&] { return File("a", 0644, Other); }, 0,
       DistrustReason::OwnedByOther, ""},
      {"a file others may write", [&] { return File("a", 0646, User); }, User,
       DistrustReason::WritableByOthers, ""},
      {"a file a shared group may write", [&] { return File("a", 0664, User, 4444); }, User,
       DistrustReason::WritableByOthers, ""},
      {"root's file its private group may write", [&] { return File("a", 0664, 0, 0); }, 0,
       DistrustReason::None, ""},
      {"no file, in a folder of the user's", [&] { return Folder("f", 0755, User) / "a"; }, User,
       DistrustReason::None, ""},
      {"a folder of another user's",
       [&] {
         Folder("f", 0755, Other);
         return File("f/a", 0644, User);
       },
       User, DistrustReason::FolderOwnedByOther, "f"},
      {"a folder others may write",
       [&] {
         Folder("f", 0777);
         return File("f/a", 0644, User);
       },
       User, DistrustReason::FolderWritableByOthers, "f"},
      {"a folder two levels up that others may write",
       [&] {
         // The blame falls on "f", not on the file's own folder: whoever may write "f" can rename
         // "f/g" away and put another in its place.
         Folder("f", 0777);
         Folder("f/g", 0755, User);
         return File("f/g/a", 0644, User);
       },
       User, DistrustReason::FolderWritableByOthers, "f"},
      {"the user's file in a sticky folder others may write",
       [&] {
         // The sticky bit lets only an entry's owner, the folder's owner or root rename or remove
         // it, so the user's file stays put although anyone may add others.
         Folder("f", 01777);
         return File("f/a", 0644, User);
       },
       User, DistrustReason::None, ""},
      {"no file yet, in a sticky folder others may write", [&] { return Folder("f", 01777) / "a"; },
       User, DistrustReason::FolderWritableByOthers, "f"},
      {"another user's file in a sticky folder",
       [&] {
         Folder("f", 01777);
         return File("f/a", 0644, Other);
       },
       User, DistrustReason::FolderWritableByOthers, "f"},
      {"a link to a file in another user's folder",
       [&] {
         // The link and the file are both the user's; only the folder the link leads to gives the
         // reason.
         Folder("theirs", 0755, Other);
         File("theirs/a", 0644, User);
         return Link("a", (m_folder / "theirs/a").string(), User);
       },
       User, DistrustReason::FolderOwnedByOther, "theirs"},
      {"a linked folder of dotfiles, named relative to the link",
       [&] {
         Folder("dotfiles/vignetrix", 0755, User);
         File("dotfiles/vignetrix/a", 0644, User);
         Folder("config", 0755, User);
         // The target is resolved from "config", the folder holding the link, so it leads to
         // "dotfiles/vignetrix" beside it.
         Link("config/Vignetrix", "../dotfiles/vignetrix", User);
         return m_folder / "config/Vignetrix/a";
       },
       User, DistrustReason::None, ""},
      {"another user's link in a sticky folder, to the user's file",
       [&] {
         Folder("f", 01777);
         File("mine", 0644, User);
         // The file reached is the user's own, but Other owns the link and can point it elsewhere.
         Link("f/a", (m_folder / "mine").string(), Other);
         return m_folder / "f/a";
       },
       User, DistrustReason::FolderWritableByOthers, "f"},
      {"a folder others may write, reached through \"..\"",
       [&] {
         Folder("g", 0755, User);
         Folder("f", 0777);
         File("f/a", 0644, User);
         // Joining paths keeps the "..", so TrustOfFile gets it unresolved, yet must name the
         // folder plainly as "f".
         return m_folder / "g/../f/a";
       },
       User, DistrustReason::FolderWritableByOthers, "f"},
  };
  for (const Case& test : cases) {
    fs::remove_all(m_folder);
    fs::create_directory(m_folder);
    const fs::path path = test.make();

    const UnixFileTrust trust = TrustOfFile(path.string(), test.user);

    EXPECT_EQ(trust.reason, test.reason) << test.name;
    // An empty folder in the table expects an empty trust.folder, not the test's own folder.
    EXPECT_EQ(trust.folder, *test.folder ? (m_folder / test.folder).string() : "") << test.name;
  }
}

TEST_F(FileTrustTest, APathThatLeadsNowhereHoldsNothingToRead) {
  const fs::path file = m_folder / "file";
  std::ofstream(file) << "x";
  fs::create_symlink("loop", m_folder / "loop");
  // The three fail to resolve in different ways: a missing folder, a file used as a folder, and a
  // link that leads to itself.
  for (const fs::path& path : {m_folder / "missing/a", file / "a", m_folder / "loop/a"}) {
    EXPECT_EQ(TrustOfFile(path.string(), geteuid()).reason, DistrustReason::None) << path;
  }
}

}  // namespace
}  // namespace platform::linux_fs
