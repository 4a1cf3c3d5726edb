#include "tests/support/LatencyShareMount.h"

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace test_support {
namespace {

bool IsMountedOver(const std::filesystem::path& mountPoint) {
  struct stat point {};
  struct stat parent {};
  return ::stat(mountPoint.c_str(), &point) == 0 &&
         ::stat(mountPoint.parent_path().c_str(), &parent) == 0 && point.st_dev != parent.st_dev;
}

}  // namespace

LatencyShareMount::LatencyShareMount(const std::filesystem::path& source,
                                     const std::vector<std::string>& options) {
  char pattern[] = "/tmp/vignetrix-share-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    m_failure = "no mount point";
    return;
  }
  m_mountPoint = pattern;
  std::vector<std::string> arguments{VIGNETRIX_LATENCY_SHARE_PATH};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(source.string());
  arguments.push_back(m_mountPoint.string());
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  if (::posix_spawn(&m_daemon, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    m_failure = "latency_share could not be started";
    m_daemon = -1;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!IsMountedOver(m_mountPoint)) {
    int status = 0;
    if (::waitpid(m_daemon, &status, WNOHANG) == m_daemon) {
      m_daemon = -1;
      m_failure = "latency_share ended before mounting (no /dev/fuse, or not root?)";
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      m_failure = "latency_share did not mount within 10 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

LatencyShareMount::~LatencyShareMount() {
  Unmount();
  std::error_code ignored;
  std::filesystem::remove(m_mountPoint, ignored);
}

void LatencyShareMount::Unmount() {
  if (m_daemon < 0) {
    return;
  }
  const std::string command = "fusermount3 -u -z '" + m_mountPoint.string() + "' 2>/dev/null";
  static_cast<void>(std::system(command.c_str()));
  // libfuse cancels its threads as it ends; one cancelled while it prints to standard error
  // leaves that stream locked, and the model then never ends. Its mount is gone by then: it is
  // killed rather than waited for.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(m_daemon, &status, WNOHANG) != m_daemon) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(m_daemon, SIGKILL);
      ::waitpid(m_daemon, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_daemon = -1;
}

std::string HideMountsFromOtherProcesses() {
  if (::unshare(CLONE_NEWNS) != 0) {
    return std::string("unshare: ") + std::strerror(errno);
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mount: ") + std::strerror(errno);
  }
  return {};
}

long MetadataCalls(const std::filesystem::path& countFile) {
  std::ifstream counts(countFile);
  std::string kind;
  long count = 0;
  long total = 0;
  while (counts >> kind >> count) {
    if (kind != "forget" && kind != "read") {
      total += count;
    }
  }
  return total;
}

}  // namespace test_support
