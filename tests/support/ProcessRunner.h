#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ProcessResult {
  int exitStatus = -1;  // 128 + n when killed by signal n
  std::string standardOutput;
  std::string standardError;
};

// Runs a program to its end with standard input from /dev/null and the given variables added to
// the environment, and collects what it prints.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace test_support
