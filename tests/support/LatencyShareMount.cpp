#include "tests/support/LatencyShareMount.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/linux/MountTable.h"

extern char** environ;

namespace test_support {
namespace {

// Read from the mount table: a look at the mount point itself would wait for good on a share
// that never answers.
bool IsMountedOver(const std::filesystem::path& mountPoint) {
  const auto table = platform::linux_fs::ReadMountInfo("/proc/self/mountinfo");
  for (const auto& mount : platform::linux_fs::ParseMountInfo(table.value_or(""))) {
    if (mount.mountPoint == mountPoint.string()) {
      return true;
    }
  }
  return false;
}

}  // namespace

LatencyShareMount::LatencyShareMount(const std::filesystem::path& source,
                                     const std::vector<std::string>& options,
                                     const std::filesystem::path& mountPoint)
    : m_mountPoint(mountPoint) {
  if (m_mountPoint.empty()) {
    char pattern[] = "/tmp/vignetrix-share-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      m_failure = "no mount point";
      return;
    }
    m_mountPoint = pattern;
    m_madeMountPoint = true;
  }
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
  if (m_madeMountPoint) {
    std::error_code ignored;
    std::filesystem::remove(m_mountPoint, ignored);
  }
}

void LatencyShareMount::GoAway() {
  if (m_daemon > 0) {
    ::kill(m_daemon, SIGUSR1);
  }
}

void LatencyShareMount::ResumeRemovals() {
  if (m_daemon > 0) {
    ::kill(m_daemon, SIGUSR2);
  }
}

void LatencyShareMount::Unmount() {
  if (m_daemon < 0) {
    return;
  }
  ::umount2(m_mountPoint.c_str(), MNT_DETACH);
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
