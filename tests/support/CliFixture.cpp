/*
 * Runs the built command-line program as a child process for tests, each in a fresh folder under
 * /tmp. SetUp makes the folder and works out its DOS path, MakeFile fills it, and TearDown removes
 * it with everything below. RunAsNobody also needs that folder, for its copy of the program.
 */
#include "tests/support/CliFixture.h"

#include <grp.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"

namespace test_support {

// A separator at the very end opens no further line: "a\nb\n" gives two lines, "a\n\nb" gives
// three with an empty one between, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text, char separator) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line, separator)) {
    lines.push_back(line);
  }
  return lines;
}

void CliFixture::SetUp() {
  char pattern[] = "/tmp/vignetrix-cli-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array, and
  // holds the real path afterwards.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  m_folder = pattern;
  m_dosFolder = DosPath(m_folder);
  // DosPath gives an empty string when the folder has no DOS path; the test then stops here.
  ASSERT_FALSE(m_dosFolder.empty());
}

std::string CliFixture::DosPath(const std::filesystem::path& unixPath) {
  // From the mount table's text alone: a volume of the machine whose server went away would
  // otherwise hold the test.
  platform::linux_fs::DriveTable drives("/proc/self/mountinfo",
                                        platform::linux_fs::DriveProbe::MountTableText());
  platform::linux_fs::LinuxFileSystem fileSystem(drives);
  return fileSystem.ToDosPath(unixPath.string()).value_or("");
}

void CliFixture::TearDown() {
  // With an error code to fill, remove_all reports a failed removal without throwing, so cleaning
  // up cannot fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

std::filesystem::path CliFixture::MakeFile(const std::string& relative, std::size_t size) {
  const std::filesystem::path path = m_folder / relative;
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream closes at the end of the statement, so the file is complete before its path
  // is returned. An existing file is overwritten.
  std::ofstream(path) << std::string(size, 'x');
  return path;
}

ProcessResult CliFixture::Run(const std::vector<std::string>& arguments,
                              const std::vector<std::pair<std::string, std::string>>& environment) {
  return RunProcess(VIGNETRIX_CLI_PATH, arguments, environment);
}

ProcessResult CliFixture::RunAsNobody(const std::vector<std::string>& arguments) {
  namespace fs = std::filesystem;
  const fs::path programFolder = m_folder / "program";
  fs::create_directories(programFolder);
  const fs::path program = programFolder / "vignetrix-cli";
  fs::copy_file(VIGNETRIX_CLI_PATH, program, fs::copy_options::overwrite_existing);
  // mkdtemp gives the folder to its owner alone; another user could neither reach the copy nor
  // work on the test's files.
  fs::permissions(m_folder, fs::perms::all);
  fs::permissions(programFolder, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  constexpr uid_t Nobody = 65534;
  ProcessResult result = RunProcess(program.string(), arguments, {}, {}, [] {
    // Groups go first, the user last: once the user is no longer root, the other two calls would
    // be refused. If one fails, the child exits with 126 and does not go on as root.
    if (::getuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
      ::_exit(126);
    }
  });
  fs::remove_all(programFolder);
  return result;
}

}  // namespace test_support
