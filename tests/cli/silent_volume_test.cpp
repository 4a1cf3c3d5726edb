#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

// Runs the built vignetrix-cli on a machine of its own (tests/cli/silent_machine.sh, in a mount
// namespace of its own) whose only volumes are a small RAM disk, its root, and a user-space file
// system of the given type that never answers, mounted at /silent.
class SilentVolumeTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "mounting a user-space file system needs root and /dev/fuse";
    }
  }

  ProcessResult RunBesideSilentVolume(const std::string& type,
                                      const std::vector<std::string>& arguments,
                                      const std::function<void(pid_t, int)>& started = {}) {
    const fs::path root = m_folder / "machine";
    fs::create_directory(root);
    std::vector<std::string> command = {
        "-m",
        "--propagation",
        "private",
        "sh",
        std::string(VIGNETRIX_TESTS_FOLDER) + "/cli/silent_machine.sh",
        root.string(),
        type,
        VIGNETRIX_CLI_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test_support::RunProcess("/usr/bin/unshare", command, {}, started);
  }
};

// A volume whose server never answers is named and left out of --all-drives, whatever its kind:
// searching it would block the walk for good.
TEST_F(SilentVolumeTest, AllDrivesLeavesOutAVolumeThatDoesNotAnswer) {
  for (const std::string type : {"fuse.sshfs", "fuse"}) {
    const ProcessResult result = RunBesideSilentVolume(type, {"-A", "-f", "no-such-name.none"});
    EXPECT_EQ(result.exitStatus, 1) << type << '\n' << result.standardError;
    EXPECT_NE(result.standardError.find(" (/silent) ne répond pas ou ne s'ouvre pas : laissé de "
                                        "côté\n"),
              std::string::npos)
        << type << '\n'
        << result.standardError;
  }
}

}  // namespace
