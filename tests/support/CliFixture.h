#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProcessRunner.h"

namespace test_support {

// The lines of a text, split at each separator.
std::vector<std::string> Lines(const std::string& text, char separator = '\n');

// A temporary folder for the built vignetrix-cli to work in, known by its Unix and DOS paths.
class CliFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of `size` bytes below the folder, its folders made as needed.
  std::filesystem::path MakeFile(const std::string& relative, std::size_t size = 1);
  // The DOS path the program shows for a Unix path, as the mount table gives the drives now.
  static std::string DosPath(const std::filesystem::path& unixPath);
  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::vector<std::pair<std::string, std::string>>& environment = {});
  // Runs the program as "nobody" when the test runs as root (as the caller otherwise), from a
  // copy in the temporary folder: the build may sit in a folder that only its owner can enter.
  ProcessResult RunAsNobody(const std::vector<std::string>& arguments);

  std::filesystem::path m_folder;
  std::string m_dosFolder;  // without a trailing backslash
};

}  // namespace test_support
