#include "tests/support/ProcessWatch.h"

#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace test_support {

bool HasEnded(pid_t child) {
  siginfo_t ended{};
  return ::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         ended.si_pid != 0;
}

bool WaitForEnd(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!HasEnded(child)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool HasStopped(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/stat");
  std::string text((std::istreambuf_iterator<char>(status)), {});
  // The state follows the name, which ends with the last parenthesis.
  const auto nameEnd = text.rfind(')');
  return nameEnd == std::string::npos || nameEnd + 2 >= text.size() || text[nameEnd + 2] == 'Z';
}

std::vector<pid_t> ChildrenOf(pid_t process) {
  const std::string id = std::to_string(process);
  std::ifstream children("/proc/" + id + "/task/" + id + "/children");
  std::vector<pid_t> found;
  pid_t child = 0;
  while (children >> child) {
    found.push_back(child);
  }
  return found;
}

bool WaitsOnUserSpaceFileSystem(pid_t process) {
  std::ifstream stack("/proc/" + std::to_string(process) + "/stack");
  const std::string text((std::istreambuf_iterator<char>(stack)), {});
  return text.find("fuse") != std::string::npos;
}

}  // namespace test_support
