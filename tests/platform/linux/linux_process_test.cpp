/*
 * Checks how LinuxProcess describes a Linux process in DOS terms: its arguments, its executable,
 * and its current, temporary and settings folders, plus its verdict on a settings file. The first
 * tests hand it canned Unix-to-DOS mappings and look at both the result and the Unix path that was
 * asked for. SettingsFolderTest connects it to a LinuxFileSystem instead and works on real
 * folders. Environment variables are changed after the process object is built, so its answers
 * have to follow the values present at the call.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace platform::linux_fs {
namespace {

// Gives one fixed answer whatever the path and appends the path to asked, so a test can check what
// was looked up. Only the pointer is captured, so the vector has to outlive the mapping.
PathMapping Answering(std::optional<std::string> answer, std::vector<std::string>* asked) {
  return [answer, asked](const std::string& unixPath) {
    asked->push_back(unixPath);
    return answer;
  };
}

TEST(LinuxProcessTest, LeavesTheProgramNameOutOfTheArguments) {
  const char* argv[] = {"/usr/bin/vignetrix", "/NOVERSION", "second"};
  // The count of 3 includes the program name, leaving two arguments. With a count of 1 the same
  // array gives an empty list, so the count and not the array decides where reading ends.
  LinuxProcess process(3, argv, nullptr, nullptr);
  EXPECT_EQ(process.Arguments(), (std::vector<std::string>{"/NOVERSION", "second"}));
  EXPECT_TRUE(LinuxProcess(1, argv, nullptr, nullptr).Arguments().empty());
}

TEST(LinuxProcessTest, MapsTheExecutablePath) {
  std::vector<std::string> asked;
  // The target of the /proc/self/exe link is what goes through the first mapping. The second
  // mapping is null, so these calls must not need it.
  LinuxProcess process({}, Answering("D:\\BUILD\\vignetrix", &asked), nullptr);
  EXPECT_EQ(process.ExecutablePath(), "D:\\BUILD\\vignetrix");
  EXPECT_EQ(asked, std::vector<std::string>{std::filesystem::read_symlink("/proc/self/exe")});
}

TEST(LinuxProcessTest, CurrentDirectoryKeepsABackslashOnlyOnARoot) {
  // In DOS a bare "D:" means the current folder of that drive, so a root needs its backslash: "D:"
  // gains one, "D:\" keeps it, and "D:\WORK\" loses the one it has.
  const std::pair<const char*, const char*> cases[] = {
      {"D:", "D:\\"}, {"D:\\", "D:\\"}, {"D:\\WORK\\", "D:\\WORK"}, {"D:\\WORK", "D:\\WORK"}};
  for (const auto& [mapped, expected] : cases) {
    std::vector<std::string> asked;
    LinuxProcess process({}, Answering(mapped, &asked), nullptr);
    EXPECT_EQ(process.CurrentDirectory(), expected) << mapped;
    EXPECT_EQ(asked, std::vector<std::string>{std::filesystem::current_path()});
  }
}

TEST(LinuxProcessTest, FallsBackWhenAPathCannotBeMapped) {
  std::vector<std::string> asked;
  LinuxProcess process({}, Answering(std::nullopt, &asked), nullptr);
  EXPECT_EQ(process.ExecutablePath(), "");
  EXPECT_EQ(process.CurrentDirectory(), "");
  // The temporary folder does not turn empty like the two paths above: with no candidate mapped it
  // becomes the root of C:.
  EXPECT_EQ(process.TemporaryFolder(), "C:\\");
  EXPECT_TRUE(process.IsModernSystem());
}

class TemporaryFolderTest : public testing::Test {
 protected:
  test_support::ScopedEnvironment m_environment;
};

TEST_F(TemporaryFolderTest, TakesTmpdirThenTmp) {
  m_environment.Set("TMPDIR", "/var/cache/work/");
  std::vector<std::string> asked;
  // The slash ending TMPDIR is dropped before the lookup and a backslash is added to the answer,
  // so a caller can append a file name directly.
  LinuxProcess mapsAll({}, Answering("C:\\var\\cache\\work", &asked), nullptr);
  EXPECT_EQ(mapsAll.TemporaryFolder(), "C:\\var\\cache\\work\\");
  EXPECT_EQ(asked, std::vector<std::string>{"/var/cache/work"});

  // TMPDIR is still set, but this mapping refuses it, so the search moves on to /tmp. That answer
  // already ends in a backslash, which must not be doubled.
  LinuxProcess mapsTmpOnly(
      {},
      [](const std::string& unixPath) -> std::optional<std::string> {
        return unixPath == "/tmp" ? std::optional<std::string>("C:\\tmp\\") : std::nullopt;
      },
      nullptr);
  EXPECT_EQ(mapsTmpOnly.TemporaryFolder(), "C:\\tmp\\");

  m_environment.Set("TMPDIR", nullptr);
  // mapsAll still appends to this vector; without the clear, the path from its first call would
  // precede "/tmp".
  asked.clear();
  EXPECT_EQ(mapsAll.TemporaryFolder(), "C:\\var\\cache\\work\\");
  EXPECT_EQ(asked, std::vector<std::string>{"/tmp"});
}

// The process on the machine's own drives, in a temporary folder of its own.
class SettingsFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place with the name it chose, hence a writable array rather
    // than a pointer to a literal.
    char pattern[] = "/tmp/settings-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string DosPath(const std::filesystem::path& unixPath) const {
    // An unmapped path becomes "?", which is no DOS path, so the comparison using it fails visibly
    // instead of an exception ending the test.
    return m_fileSystem.ToDosPath(unixPath.string()).value_or("?");
  }

  std::filesystem::path m_folder;
  test_support::ScopedEnvironment m_environment;
  // Declaration order matters: the file system is built on the drive table, and the mappings of
  // the process call the file system through this.
  DriveTable m_drives;
  LinuxFileSystem m_fileSystem{m_drives};
  LinuxProcess m_process{
      std::vector<std::string>{},
      [this](const std::string& unixPath) { return m_fileSystem.ToDosPath(unixPath); },
      [this](const std::string& dosPath) { return m_fileSystem.ToUnixPath(dosPath); }};
};

// Dotfiles kept in a folder of their own and linked into place, as GNU stow does it: the settings
// folder, or the whole configuration folder, is a link.
TEST_F(SettingsFolderTest, AFolderReachedThroughLinksIsWrittenWhereTheyLead) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* linkedFolder;   // below the test's folder, a link to dotfiles/linked
    const char* configuration;  // XDG_CONFIG_HOME below the test's folder; null: HOME/.config
  };
  const Case cases[] = {
      {"the settings folder", "config/Vignetrix", "config"},
      {"the configuration folder", "home/.config", nullptr},
  };
  for (const Case& test : cases) {
    // The previous round left a link under config or home. Clearing all three folders lets the
    // next link be created and keeps an old Vignetrix.cfg from satisfying the check.
    fs::remove_all(m_folder / "dotfiles");
    fs::remove_all(m_folder / "config");
    fs::remove_all(m_folder / "home");
    fs::create_directories(m_folder / "dotfiles/linked");
    fs::create_directories((m_folder / test.linkedFolder).parent_path());
    fs::create_directory_symlink(m_folder / "dotfiles/linked", m_folder / test.linkedFolder);
    m_environment.Set("HOME", (m_folder / "home").c_str());
    m_environment.Set("XDG_CONFIG_HOME",
                      test.configuration ? (m_folder / test.configuration).c_str() : nullptr);

    const std::string folder = m_process.UserSettingsFolder();
    const std::string optionsFile = folder + "\\Vignetrix.cfg";
    platform::TIniFile file(m_fileSystem.ToUnixPath(optionsFile).value_or(""), optionsFile);

    EXPECT_NO_THROW(file.WriteString("OPTIONS", "Splitter", "300")) << test.name;
    std::ostringstream written;
    // canonical resolves the link, giving dotfiles/linked/Vignetrix.cfg in the first round and
    // dotfiles/linked/Vignetrix/Vignetrix.cfg in the second. The TIniFile is still alive here, so
    // WriteString itself must have put the text on disk.
    written << std::ifstream(fs::canonical(m_folder / test.linkedFolder) /
                             (test.configuration ? "Vignetrix.cfg" : "Vignetrix/Vignetrix.cfg"))
                   .rdbuf();
    EXPECT_EQ(written.str(), "[OPTIONS]\nSplitter=300\n") << test.name;
  }
}

// A write there then fails naming it, rather than going elsewhere.
TEST_F(SettingsFolderTest, NamesTheSettingsFolderItCannotMake) {
  // A regular file standing where a parent folder is needed makes creation fail whatever the
  // user's rights, even for root.
  std::ofstream(m_folder / "file") << "x";
  m_environment.Set("XDG_CONFIG_HOME", (m_folder / "file/config").c_str());

  EXPECT_EQ(m_process.UserSettingsFolder(), DosPath(m_folder / "file/config/Vignetrix"));
}

TEST_F(SettingsFolderTest, NamesTheFolderAtFaultAsADosPath) {
  namespace fs = std::filesystem;
  fs::create_directory(m_folder / "open");
  // Set separately because the umask would take write permission away from a folder as it is
  // created.
  fs::permissions(m_folder / "open", fs::perms::all);
  std::ofstream(m_folder / "open/Vignetrix.ini") << "[Filtres]\n";

  const SettingsFileTrust trust =
      m_process.TrustSettingsFile(DosPath(m_folder / "open/Vignetrix.ini"));

  EXPECT_EQ(trust.reason, DistrustReason::FolderWritableByOthers);
  EXPECT_EQ(trust.folder, DosPath(m_folder / "open"));
}

}  // namespace
}  // namespace platform::linux_fs
