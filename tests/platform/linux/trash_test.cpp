/*
 * Runs a Trash on real folders below a temporary root and checks what lands on disk: the moved
 * file under files, its .trashinfo under info, and whether the original is gone. The fixture
 * points the data home and time zone at known values and hands the Trash a fixed clock, so each
 * info file can be compared as a whole. Tests go through the MoveToTrash helpers, which open the
 * file's folder first. A derived fixture mounts a tmpfs to reach the trash at a volume's own top.
 * Tests that mount something need root and skip themselves otherwise, and they must detach the
 * mount before the root folder is removed.
 */
#include "platform/linux/Trash.h"

#include <fcntl.h>
#include <pwd.h>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/UniqueFd.h"
#include "tests/support/ScopedEnvironment.h"

namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;

// 2024-03-05T07:08:09 UTC, which the zone set by the fixtures shows two hours later.
const auto DeletionTime = std::chrono::system_clock::from_time_t(1709622489);
// In a POSIX TZ string the sign counts hours west of UTC, so -2 lies two hours east: 07:08:09 UTC
// reads 09:08:09 in DeletionDate.
constexpr char DeletionZone[] = "XST-2";
constexpr char DeletionDate[] = "2024-03-05T09:08:09";

// Moves a file named by its path, its folder opened as the shell opens it; true once moved.
bool MoveToTrash(Trash& trash, const fs::path& path) {
  std::error_code error;
  // Resolves the parent alone, never the last component, so a link given as the file stays a link.
  // A missing parent sets error and leaves folder empty.
  const fs::path folder = fs::canonical(path.parent_path(), error);
  const UniqueFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be resolved or opened gives false before the trash is asked at all.
  return !error && folderFd.IsValid() &&
         trash.MoveToTrash(folderFd.Get(), folder.string(), path.filename().string(),
                           FileIdentity{})
                 .outcome == DeleteResult::Outcome::Removed;
}

// A temporary cannot bind to the Trash& overload. The named parameter is an lvalue, so the call
// inside picks that overload and does not recurse.
bool MoveToTrash(Trash&& trash, const fs::path& path) {
  return MoveToTrash(trash, path);
}

// A file that cannot be opened reads as empty text rather than failing, so a check through this
// helper proves the file exists only when the expected text is not empty.
std::string ReadText(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Makes missing parent folders first. The temporary stream closes at the end of its statement, so
// the text is in the file before a test goes on to move it.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// lstat looks at the entry itself, so a link counts as existing even when its target is gone.
bool Exists(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Keeps the permission bits along with setuid, setgid and sticky, and drops the file type. A path
// that is not there gives 0, which no expected mode equals.
unsigned Mode(const fs::path& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The whole expected info file, down to its last newline. The caller passes the path already
// percent-encoded, and the date holds only under the fixture's clock and time zone.
std::string InfoText(const std::string& encodedPath) {
  return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=" + DeletionDate + "\n";
}

using test_support::ScopedEnvironment;

// A temporary folder whose data home holds the trash under test, never the user's own.
class TrashTest : public testing::Test {
 protected:
  // mkdtemp overwrites the X's in place, so the pattern must be a writable array. The result is
  // made canonical because the helper passes canonical folders to the trash; with a linked /tmp
  // the expected Path= lines would otherwise differ.
  TrashTest() {
    char pattern[] = "/tmp/trash-test-XXXXXX";
    m_root = fs::canonical(mkdtemp(pattern));
    m_dataHome.emplace("XDG_DATA_HOME", (m_root / "data").c_str());
  }
  // gtest calls TearDown before the destructor, so a derived fixture has detached its volume by
  // the time the tree is removed.
  ~TrashTest() override { fs::remove_all(m_root); }

  // The home trash path is worked out from the environment at this call, so the data home must be
  // set already. The clock always returns DeletionTime, which is what makes DeletionDate
  // predictable.
  Trash MakeTrash() const {
    return Trash(DefaultHomeTrashPath(), getuid(), [] { return DeletionTime; });
  }
  // Spelled out by hand instead of calling DefaultHomeTrashPath(), so the tests also notice if
  // that function goes elsewhere.
  fs::path HomeTrash() const { return m_root / "data" / "Trash"; }

  fs::path m_root;
  ScopedEnvironment m_zone{"TZ", DeletionZone};
  // Optional because its value depends on m_root, which is known only inside the constructor body.
  std::optional<ScopedEnvironment> m_dataHome;
};

// The absolute data home is followed. An unset, an empty and a relative one each fall back to
// .local/share below HOME.
TEST(DefaultHomeTrashPathTest, FollowsDataHomeThenHome) {
  struct Case {
    const char* dataHome;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/srv/data", "/srv/data/Trash"},
      {nullptr, "/home/ada/.local/share/Trash"},
      {"", "/home/ada/.local/share/Trash"},
      {"relative/data", "/home/ada/.local/share/Trash"},
  };
  const ScopedEnvironment home("HOME", "/home/ada");
  for (const Case& c : cases) {
    const ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    // Streaming a null char pointer is undefined, so the unset case is given a text of its own.
    EXPECT_EQ(DefaultHomeTrashPath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

// With both variables unset, the expected home is the pw_dir of the password entry for the real
// user id.
TEST(DefaultHomeTrashPathTest, WithoutHomeTakesTheUsersHomeFromTheSystem) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
  const ScopedEnvironment home("HOME", nullptr);
  EXPECT_EQ(DefaultHomeTrashPath(), std::string(user->pw_dir) + "/.local/share/Trash");
}

// Number 1 leaves a short name as it is; from 2 on the number goes before the last extension, and
// a leading dot starts no extension. A file name may take 255 bytes and ".trashinfo" needs 10 of
// them, which leaves 245: ".12.db" takes 6, so 239 bytes of the long stem remain.
TEST(TrashCandidateNameTest, NumbersBeforeTheExtensionAndFitsTheInfoName) {
  const std::string longStem(250, 'x');
  std::string accented;
  // Each "é" takes two bytes, 244 in all, so characters start at even offsets and a cut at the odd
  // offset 239 falls inside one.
  for (int count = 0; count < 122; ++count) {
    accented += "\xC3\xA9";
  }
  struct Case {
    std::string name;
    unsigned number;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Thumbs.db", 1, "Thumbs.db"},
      {"Thumbs.db", 2, "Thumbs.2.db"},
      {"archive.tar.gz", 3, "archive.tar.3.gz"},
      {"README", 2, "README.2"},
      {".directory", 2, ".directory.2"},
      {longStem + ".db", 12, std::string(239, 'x') + ".12.db"},
      // Cut at 239 bytes would split an "é": the cut moves back to 238.
      {accented + ".db", 10, accented.substr(0, 238) + ".10.db"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrashCandidateName(c.name, c.number), c.expected) << c.name << " " << c.number;
  }
}

// Path= is percent-encoded byte by byte, with the slashes between folders left alone: "é" becomes
// %C3%A9, while ( ) ! ~ * ' _ - and the dot stay. The name of 250 letters is too long once
// ".trashinfo" is added, so it is shortened inside the trash while Path= still gives it in full.
TEST_F(TrashTest, HomeTrashHoldsTheFileAndAConformingInfoFile) {
  struct Case {
    std::string name;
    std::string encodedName;
  };
  const std::vector<Case> cases = {
      {"Thumbs.db", "Thumbs.db"},
      {"my file.db", "my%20file.db"},
      {"100%.db", "100%25.db"},
      {"\xC3\xA9t\xC3\xA9.db", "%C3%A9t%C3%A9.db"},
      {"a#b?c&d=e+f;g:h", "a%23b%3Fc%26d%3De%2Bf%3Bg%3Ah"},
      {"(x)!~*'_-.db", "(x)!~*'_-.db"},
      {std::string(250, 'L'), std::string(250, 'L')},
  };
  Trash trash = MakeTrash();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The space in the folder name shows that the folders in Path= are encoded as well as the file
    // name.
    const fs::path original = m_root / "source folder" / c.name;
    WriteText(original, "payload " + c.name);

    ASSERT_TRUE(MoveToTrash(trash, original));

    const std::string trashName = TrashCandidateName(c.name, 1);
    EXPECT_FALSE(Exists(original));
    EXPECT_EQ(ReadText(HomeTrash() / "files" / trashName), "payload " + c.name);
    EXPECT_EQ(ReadText(HomeTrash() / "info" / (trashName + ".trashinfo")),
              InfoText(m_root.string() + "/source%20folder/" + c.encodedName));
  }
  // Nothing made this folder beforehand, so the mode is the one the first move gave it: open to
  // its owner alone.
  EXPECT_EQ(Mode(HomeTrash()), 0700u);
}

TEST_F(TrashTest, SameNamesGetDistinctNamesFreeInFilesAndInfo) {
  // Left-overs of an interrupted trashing: a file without info, an info without file.
  WriteText(HomeTrash() / "files" / "Thumbs.2.db", "orphan file");
  WriteText(HomeTrash() / "info" / "Thumbs.3.db.trashinfo", "orphan info");
  for (const char* folder : {"a", "b", "c", "d"}) {
    WriteText(m_root / folder / "Thumbs.db", folder);
  }

  Trash trash = MakeTrash();
  ASSERT_TRUE(MoveToTrash(trash, m_root / "a" / "Thumbs.db"));
  ASSERT_TRUE(MoveToTrash(trash, m_root / "b" / "Thumbs.db"));
  ASSERT_TRUE(MoveToTrash(trash, m_root / "c" / "Thumbs.db"));
  // A trash made later, as by the next run of the program, finds the taken names again.
  ASSERT_TRUE(MoveToTrash(MakeTrash(), m_root / "d" / "Thumbs.db"));

  // File a finds the plain name free. File b passes over 2, taken in files, and 3, taken in info,
  // and gets 4; c and d follow with 5 and 6. A name must be free in both folders, or a left-over
  // would be overwritten or paired with the wrong file.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Thumbs.db", "a"}, {"Thumbs.4.db", "b"}, {"Thumbs.5.db", "c"}, {"Thumbs.6.db", "d"}};
  for (const auto& [trashName, folder] : expected) {
    SCOPED_TRACE(trashName);
    EXPECT_EQ(ReadText(HomeTrash() / "files" / trashName), folder);
    EXPECT_EQ(ReadText(HomeTrash() / "info" / (trashName + ".trashinfo")),
              InfoText(m_root.string() + "/" + folder + "/Thumbs.db"));
  }
  EXPECT_EQ(ReadText(HomeTrash() / "files" / "Thumbs.2.db"), "orphan file");
  EXPECT_EQ(ReadText(HomeTrash() / "info" / "Thumbs.3.db.trashinfo"), "orphan info");
}

TEST_F(TrashTest, TellsWhereEachFileItMovedNowIs) {
  WriteText(m_root / "a" / "Thumbs.db", "a");
  WriteText(m_root / "b" / "Thumbs.db", "b");
  Trash trash = MakeTrash();
  std::vector<std::pair<std::string, std::string>> heard;
  trash.OnMoved([&heard](const std::string& original, const std::string& inTrash) {
    heard.emplace_back(original, inTrash);
  });

  ASSERT_TRUE(MoveToTrash(trash, m_root / "a" / "Thumbs.db"));
  ASSERT_TRUE(MoveToTrash(trash, m_root / "b" / "Thumbs.db"));
  // Folder c was never made, so the helper returns false without reaching the trash, and the list
  // below must still hold just the two moves.
  EXPECT_FALSE(MoveToTrash(trash, m_root / "c" / "Thumbs.db"));

  const std::string files = (HomeTrash() / "files").string();
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{
                       {(m_root / "a" / "Thumbs.db").string(), files + "/Thumbs.db"},
                       {(m_root / "b" / "Thumbs.db").string(), files + "/Thumbs.2.db"}}));
  for (const auto& [original, inTrash] : heard) {
    // Each file holds the name of its folder, which is the one character after the root and a
    // slash: "a" for <root>/a/Thumbs.db. This ties each reported place to the right original.
    EXPECT_EQ(ReadText(inTrash), original.substr(m_root.string().size() + 1, 1));
  }
}

// The link moves without its target being touched. A folder and a missing name are refused by the
// trash itself, whereas "no folder" already fails when the helper resolves the parent.
TEST_F(TrashTest, TrashesALinkItselfAndRefusesFoldersAndMissingFiles) {
  WriteText(m_root / "target.db", "target");
  fs::create_symlink(m_root / "target.db", m_root / "link.db");
  fs::create_directories(m_root / "folder.db");
  Trash trash = MakeTrash();

  ASSERT_TRUE(MoveToTrash(trash, m_root / "link.db"));
  EXPECT_TRUE(fs::is_symlink(HomeTrash() / "files" / "link.db"));
  EXPECT_FALSE(Exists(m_root / "link.db"));
  EXPECT_EQ(ReadText(m_root / "target.db"), "target");

  EXPECT_FALSE(MoveToTrash(trash, m_root / "folder.db"));
  EXPECT_TRUE(fs::is_directory(m_root / "folder.db"));
  EXPECT_FALSE(MoveToTrash(trash, m_root / "missing.db"));
  EXPECT_FALSE(MoveToTrash(trash, m_root / "no folder" / "missing.db"));
  // The one info file is the link's: a refused move must not leave one behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(HomeTrash() / "info"), fs::directory_iterator()),
            1);
}

TEST_F(TrashTest, FailedRenameTakesBackTheInfoFile) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "making a file a mount point, which cannot be renamed, needs root";
  }
  const fs::path original = m_root / "busy.db";
  WriteText(original, "busy");
  // Binding the file onto itself keeps its content readable but makes it a mount point, which the
  // kernel refuses to rename.
  if (mount(original.c_str(), original.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "bind mount refused: " << std::strerror(errno);
  }

  const bool trashed = MoveToTrash(MakeTrash(), original);
  // Detached before the checks, so the fixture can remove the file whatever their result.
  umount2(original.c_str(), MNT_DETACH);

  EXPECT_FALSE(trashed);
  EXPECT_EQ(ReadText(original), "busy");
  // is_empty throws for a folder that does not exist, so these two checks also require that files
  // and info were made before the rename failed.
  EXPECT_TRUE(fs::is_empty(HomeTrash() / "info"));
  EXPECT_TRUE(fs::is_empty(HomeTrash() / "files"));
}

// A second volume, a tmpfs mounted on a folder of the test.
class VolumeTrashTest : public TrashTest {
 protected:
  // A skip here keeps the test body from running, but TearDown still runs, so m_mounted is set
  // only once the mount has succeeded.
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "mounting a second volume needs root";
    }
    fs::create_directories(m_volume);
    if (mount("tmpfs", m_volume.c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0) {
      GTEST_SKIP() << "tmpfs mount refused: " << std::strerror(errno);
    }
    m_mounted = true;
    WriteText(m_original, "payload");
  }
  void TearDown() override {
    if (m_mounted) {
      // Must come before the base destructor, whose remove_all cannot delete a folder that is
      // still a mount point. MNT_DETACH works even while something on the volume is open.
      umount2(m_volume.c_str(), MNT_DETACH);
    }
  }

  // The base constructor has set m_root by the time these initialisers run. They run in the order
  // of declaration, so m_volume must stay above m_original.
  fs::path m_volume = m_root / "volume";
  fs::path m_original = m_volume / "sub folder" / "my file.db";
  std::string m_user = std::to_string(getuid());
  bool m_mounted = false;
};

// A .Trash at the top of the volume is used only if it is a real folder with the sticky bit and
// the user's entry in it can serve as a folder. In the other cases the file goes to .Trash-uid.
TEST_F(VolumeTrashTest, ChoosesTheTopDirectoryTrashWithARelativePath) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& volume, const std::string& user)> prepare;
    std::string trashFolder;  // relative to the volume's top directory
  };
  const auto sharedTrash = [](const fs::path& folder, unsigned mode) {
    fs::create_directories(folder);
    // The mode is set separately because create_directories takes none and is subject to the
    // umask.
    chmod(folder.c_str(), mode);
  };
  const std::vector<Case> cases = {
      {"no .Trash", [](const fs::path&, const std::string&) {}, ".Trash-" + m_user},
      {"sticky .Trash",
       [&](const fs::path& volume, const std::string&) { sharedTrash(volume / ".Trash", 01777); },
       ".Trash/" + m_user},
      {".Trash without sticky bit",
       [&](const fs::path& volume, const std::string&) { sharedTrash(volume / ".Trash", 0777); },
       ".Trash-" + m_user},
      {".Trash linked to a sticky folder",
       [&](const fs::path& volume, const std::string&) {
         // The target has the right mode, so being a link is the one thing that rules this .Trash
         // out.
         sharedTrash(volume / "shared", 01777);
         fs::create_directory_symlink(volume / "shared", volume / ".Trash");
       },
       ".Trash-" + m_user},
      {"sticky .Trash whose user entry is a file",
       [&](const fs::path& volume, const std::string& user) {
         sharedTrash(volume / ".Trash", 01777);
         WriteText(volume / ".Trash" / user, "not a folder");
       },
       ".Trash-" + m_user},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the volume but leaves its top, a mount point that cannot be removed. This deletes
    // the original too, so it is written again below.
    for (const auto& entry : fs::directory_iterator(m_volume)) {
      fs::remove_all(entry.path());
    }
    WriteText(m_original, "payload");
    c.prepare(m_volume, m_user);

    // A new Trash for each case, because the folders an earlier one found on this volume have been
    // replaced.
    ASSERT_TRUE(MoveToTrash(MakeTrash(), m_original));

    const fs::path trashFolder = m_volume / c.trashFolder;
    EXPECT_FALSE(Exists(m_original));
    EXPECT_EQ(ReadText(trashFolder / "files" / "my file.db"), "payload");
    EXPECT_EQ(ReadText(trashFolder / "info" / "my file.db.trashinfo"),
              InfoText("sub%20folder/my%20file.db"));
    EXPECT_EQ(Mode(trashFolder), 0700u);
    // Matters for the linked .Trash: nothing may have been created through the link.
    EXPECT_FALSE(Exists(m_volume / "shared" / m_user));
    EXPECT_FALSE(Exists(HomeTrash()));
  }
}

// A folder of the home's volume mounted a second time elsewhere: the device is the same, but
// nothing can be renamed from one mount to the other, so its files go to the trash at its top.
TEST_F(TrashTest, ABindMountedFolderUsesTheTrashAtItsOwnTop) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a bind mount needs root";
  }
  const fs::path source = m_root / "source";
  const fs::path bound = m_root / "bound";
  fs::create_directories(source);
  fs::create_directories(bound);
  if (mount(source.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "bind mount refused: " << std::strerror(errno);
  }
  const fs::path original = bound / "sub folder" / "Thumbs.db";
  WriteText(original, "payload");

  const bool trashed = MoveToTrash(MakeTrash(), original);
  const std::string trashFolder = ".Trash-" + std::to_string(getuid());
  // Read while the mount is still there; once detached, bound is an empty folder again.
  const std::string kept = ReadText(bound / trashFolder / "files" / "Thumbs.db");
  const std::string info = ReadText(bound / trashFolder / "info" / "Thumbs.db.trashinfo");
  umount2(bound.c_str(), MNT_DETACH);

  EXPECT_TRUE(trashed);
  // source shows the same files as the bind mount did, so the move can still be checked here after
  // the unmount.
  EXPECT_FALSE(Exists(source / "sub folder" / "Thumbs.db"));
  EXPECT_EQ(kept, "payload");
  EXPECT_EQ(info, InfoText("sub%20folder/Thumbs.db"));
  EXPECT_FALSE(Exists(HomeTrash() / "files" / "Thumbs.db"));
}

// If .Trash-uid cannot be used, the move fails and the file stays where it was. It is neither
// deleted nor copied over to the home trash.
TEST_F(VolumeTrashTest, LeavesTheFileWhenNoTrashCanBeMade) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& volume, const std::string& user)> prepare;
  };
  const std::vector<Case> cases = {
      {".Trash-uid is a file",
       [](const fs::path& volume, const std::string& user) {
         WriteText(volume / (".Trash-" + user), "not a folder");
       }},
      {".Trash-uid is a link",
       [](const fs::path& volume, const std::string& user) {
         fs::create_directories(volume / "elsewhere");
         fs::create_directory_symlink(volume / "elsewhere", volume / (".Trash-" + user));
       }},
      {".Trash-uid belongs to someone else",
       [](const fs::path& volume, const std::string& user) {
         fs::create_directories(volume / (".Trash-" + user));
         // The fixture has skipped the test unless it runs as root, so the chown is permitted and
         // the folder gets an owner other than the current user.
         ASSERT_EQ(chown((volume / (".Trash-" + user)).c_str(), getuid() + 1, getgid()), 0);
       }},
      {"read-only volume",
       [](const fs::path& volume, const std::string&) {
         ASSERT_EQ(mount("tmpfs", volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
             << std::strerror(errno);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare(m_volume, m_user);

    EXPECT_FALSE(MoveToTrash(MakeTrash(), m_original));

    EXPECT_EQ(ReadText(m_original), "payload");
    // Matters for the linked .Trash-uid: the trash must not build its folders in the link's
    // target.
    EXPECT_FALSE(Exists(m_volume / "elsewhere" / "files"));
    EXPECT_FALSE(Exists(HomeTrash()));

    // Remounting without MS_RDONLY makes the volume writable again after the last case, and it has
    // to come before the clean-up. In the other cases it changes nothing.
    mount("tmpfs", m_volume.c_str(), nullptr, MS_REMOUNT, nullptr);
    for (const auto& entry : fs::directory_iterator(m_volume)) {
      // The folder of the original stays, since SetUp wrote the file once and each case expects to
      // find it untouched.
      if (entry.path().filename() != "sub folder") {
        fs::remove_all(entry.path());
      }
    }
  }
}

}  // namespace
}  // namespace platform::linux_fs
