#pragma once

#include <sys/types.h>

#include <functional>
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
// the environment, and collects what it prints. `started` runs once the program is running, with
// the read end of its standard output, before anything it prints is read: a program with much to
// say is then waiting on its output. `inChild` runs in the new process just before the program
// replaces it; it must not allocate (the test may have other threads).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         const std::function<void(pid_t, int)>& started = {},
                         const std::function<void()>& inChild = {});

}  // namespace test_support
