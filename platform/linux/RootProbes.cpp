#include "platform/linux/RootProbes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace platform::linux_fs {
namespace {

// The answer as one write on the pipe, which a pipe delivers whole.
struct WireAnswer {
  std::uint64_t totalSize = 0;
  std::uint8_t hasSize = 0;
  std::uint8_t reachable = 0;
};

// Runs in the child of a process that may have other threads: system calls only.
[[noreturn]] void AnswerInChild(const char* mountPoint, int answerFd) {
  // Whatever the parent holds open (its output, a pipe to its own parent) would stay open as
  // long as this process waits on the volume.
  ::close_range(0, static_cast<unsigned>(answerFd) - 1, 0);
  ::close_range(static_cast<unsigned>(answerFd) + 1, UINT_MAX, 0);
  WireAnswer answer;
  struct statfs volume {};
  if (::statfs(mountPoint, &volume) == 0) {
    const auto unit = volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize;
    answer.totalSize =
        static_cast<std::uint64_t>(volume.f_blocks) * static_cast<std::uint64_t>(unit);
    answer.hasSize = 1;
  }
  struct stat root {};
  answer.reachable =
      ::stat(mountPoint, &root) == 0 && S_ISDIR(root.st_mode) && ::access(mountPoint, X_OK) == 0;
  [[maybe_unused]] const auto written = ::write(answerFd, &answer, sizeof answer);
  ::_exit(0);
}

struct Probe {
  pid_t process = -1;
  int answerFd = -1;
  bool ended = false;
};

Probe StartProbe(const std::string& mountPoint) {
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0) {
    return {};
  }
  const pid_t process = ::fork();
  if (process == 0) {
    AnswerInChild(mountPoint.c_str(), answer[1]);
  }
  ::close(answer[1]);
  if (process < 0) {
    ::close(answer[0]);
    return {};
  }
  return {process, answer[0]};
}

std::optional<RootAnswer> ReadAnswer(int answerFd) {
  WireAnswer wire;
  if (::read(answerFd, &wire, sizeof wire) != static_cast<ssize_t>(sizeof wire)) {
    return std::nullopt;
  }
  RootAnswer answer;
  if (wire.hasSize != 0) {
    answer.totalSize = wire.totalSize;
  }
  answer.reachable = wire.reachable != 0;
  return answer;
}

}  // namespace

std::vector<std::optional<RootAnswer>> ProbeRoots(const std::vector<std::string>& mountPoints,
                                                  std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<Probe> probes;
  probes.reserve(mountPoints.size());
  for (const std::string& mountPoint : mountPoints) {
    probes.push_back(StartProbe(mountPoint));
  }
  std::vector<std::optional<RootAnswer>> answers(mountPoints.size());
  std::size_t waiting = 0;
  for (Probe& probe : probes) {
    probe.ended = probe.answerFd < 0;
    waiting += probe.ended ? 0 : 1;
  }
  while (waiting > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    std::vector<pollfd> watched;
    std::vector<std::size_t> indexes;
    for (std::size_t index = 0; index < probes.size(); ++index) {
      if (!probes[index].ended) {
        watched.push_back({probes[index].answerFd, POLLIN, 0});
        indexes.push_back(index);
      }
    }
    const auto timeout = std::min<std::chrono::milliseconds::rep>(left.count() + 1, INT_MAX);
    if (::poll(watched.data(), watched.size(), static_cast<int>(timeout)) < 0) {
      continue;
    }
    for (std::size_t slot = 0; slot < watched.size(); ++slot) {
      if (watched[slot].revents == 0) {
        continue;
      }
      Probe& probe = probes[indexes[slot]];
      answers[indexes[slot]] = ReadAnswer(probe.answerFd);
      ::close(probe.answerFd);
      // The process has answered or died: it ends at once.
      ::waitpid(probe.process, nullptr, 0);
      probe.ended = true;
      --waiting;
    }
  }
  for (const Probe& probe : probes) {
    if (!probe.ended) {
      // Ends it while its request still waits in the kernel's queue; once the server has taken
      // the request, nothing can.
      ::kill(probe.process, SIGKILL);
      ::close(probe.answerFd);
    }
  }
  return answers;
}

}  // namespace platform::linux_fs
