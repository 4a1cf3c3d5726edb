#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/LinuxProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace platform::linux_fs {
namespace {

PathMapping Answering(std::optional<std::string> answer, std::vector<std::string>* asked) {
  return [answer, asked](const std::string& unixPath) {
    asked->push_back(unixPath);
    return answer;
  };
}

TEST(LinuxProcessTest, LeavesTheProgramNameOutOfTheArguments) {
  const char* argv[] = {"/usr/bin/vignetrix", "/NOVERSION", "second"};
  LinuxProcess process(3, argv, nullptr);
  EXPECT_EQ(process.Arguments(), (std::vector<std::string>{"/NOVERSION", "second"}));
  EXPECT_TRUE(LinuxProcess(1, argv, nullptr).Arguments().empty());
}

TEST(LinuxProcessTest, MapsTheExecutablePath) {
  std::vector<std::string> asked;
  LinuxProcess process({}, Answering("D:\\BUILD\\vignetrix", &asked));
  EXPECT_EQ(process.ExecutablePath(), "D:\\BUILD\\vignetrix");
  EXPECT_EQ(asked, std::vector<std::string>{std::filesystem::read_symlink("/proc/self/exe")});
}

TEST(LinuxProcessTest, CurrentDirectoryKeepsABackslashOnlyOnARoot) {
  const std::pair<const char*, const char*> cases[] = {
      {"D:", "D:\\"}, {"D:\\", "D:\\"}, {"D:\\WORK\\", "D:\\WORK"}, {"D:\\WORK", "D:\\WORK"}};
  for (const auto& [mapped, expected] : cases) {
    std::vector<std::string> asked;
    LinuxProcess process({}, Answering(mapped, &asked));
    EXPECT_EQ(process.CurrentDirectory(), expected) << mapped;
    EXPECT_EQ(asked, std::vector<std::string>{std::filesystem::current_path()});
  }
}

TEST(LinuxProcessTest, FallsBackWhenAPathCannotBeMapped) {
  std::vector<std::string> asked;
  LinuxProcess process({}, Answering(std::nullopt, &asked));
  EXPECT_EQ(process.ExecutablePath(), "");
  EXPECT_EQ(process.CurrentDirectory(), "");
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
  LinuxProcess mapsAll({}, Answering("C:\\var\\cache\\work", &asked));
  EXPECT_EQ(mapsAll.TemporaryFolder(), "C:\\var\\cache\\work\\");
  EXPECT_EQ(asked, std::vector<std::string>{"/var/cache/work"});

  LinuxProcess mapsTmpOnly({}, [](const std::string& unixPath) -> std::optional<std::string> {
    return unixPath == "/tmp" ? std::optional<std::string>("C:\\tmp\\") : std::nullopt;
  });
  EXPECT_EQ(mapsTmpOnly.TemporaryFolder(), "C:\\tmp\\");

  m_environment.Set("TMPDIR", nullptr);
  asked.clear();
  EXPECT_EQ(mapsAll.TemporaryFolder(), "C:\\var\\cache\\work\\");
  EXPECT_EQ(asked, std::vector<std::string>{"/tmp"});
}

}  // namespace
}  // namespace platform::linux_fs
