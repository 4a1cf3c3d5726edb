#include "cli/WorkProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// Known in the work process only.
pid_t parentProcess = 0;
int reportFd = -1;

// What the work process tells its parent as it ends, in two bytes: how it ends and with what.
enum ReportKind : unsigned char { ExitsWith = 'e', DiesOf = 'k' };

// After the second Ctrl+C, the time the parent gives the work process to write out what it found;
// the work process itself gives up on a locked standard output sooner.
constexpr std::chrono::milliseconds OutputGrace{500};
constexpr std::chrono::milliseconds OutputLockWait{200};

// A finished work leaves its own thread and the interrupt watcher; any other one is still in a
// call that may never return.
constexpr int ThreadsOfFinishedWork = 2;

sigset_t PassedOnSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&set, signal);
  }
  return set;
}

[[noreturn]] void DieOf(int signal) {
  // The core dump, where the signal makes one, is the work process's: the parent only mirrors it.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(signal, &defaultAction, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

int EndedAs(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) {
    DieOf(WTERMSIG(waitStatus));
  }
  return WEXITSTATUS(waitStatus);
}

void Report(ReportKind kind, int value) {
  const unsigned char message[2] = {kind, static_cast<unsigned char>(value)};
  [[maybe_unused]] const auto written = ::write(reportFd, message, sizeof message);
}

bool OtherThreadsRemain() {
  DIR* const tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) {
    return true;
  }
  int threads = 0;
  while (const dirent* entry = ::readdir(tasks)) {
    threads += entry->d_name[0] != '.' ? 1 : 0;
  }
  ::closedir(tasks);
  return threads > ThreadsOfFinishedWork;
}

// A thread caught in a call keeps the whole process, and every descriptor it holds, alive:
// standard output, error and input are let go, so that no reader waits for their end.
void LetGoOfStandardStreams() {
  ::close(STDIN_FILENO);
  ::close(STDOUT_FILENO);
  ::close(STDERR_FILENO);
}

// Ends the work process with the status once its output is written: at once when a thread is
// still caught in a call, which the parent then does not wait for. Returns otherwise.
int FinishWork(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (OtherThreadsRemain()) {
    LetGoOfStandardStreams();
    Report(ExitsWith, status);
    ::_exit(status);
  }
  return status;
}

// The parent's side: passes signals on and ends as the work process reports or ends.
int AwaitWork(pid_t worker, int report, int signals) {
  int interrupts = 0;
  std::optional<Clock::time_point> giveUpAt;
  while (true) {
    int timeout = -1;
    if (giveUpAt) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*giveUpAt - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd watched[2] = {{report, POLLIN, 0}, {signals, POLLIN, 0}};
    const int ready = ::poll(watched, 2, timeout);
    if (ready < 0) {
      continue;
    }
    if (ready == 0) {
      DieOf(SIGINT);
    }
    if (watched[0].revents != 0) {
      unsigned char message[2];
      if (::read(report, message, sizeof message) == static_cast<ssize_t>(sizeof message)) {
        if (message[0] == DiesOf) {
          DieOf(message[1]);
        }
        return message[1];
      }
      // Ended without a word: its own exit tells how.
      int status = 0;
      while (::waitpid(worker, &status, 0) < 0 && errno == EINTR) {
      }
      return EndedAs(status);
    }
    signalfd_siginfo received{};
    if (::read(signals, &received, sizeof received) != static_cast<ssize_t>(sizeof received)) {
      continue;
    }
    const int signal = static_cast<int>(received.ssi_signo);
    if (signal != SIGINT) {
      ::kill(worker, signal);
      DieOf(signal);
    }
    // Ctrl+C on the terminal signals the whole process group, the work process with it.
    if (received.ssi_code != SI_KERNEL) {
      ::kill(worker, SIGINT);
    }
    if (++interrupts == 2) {
      giveUpAt = Clock::now() + OutputGrace;
    }
  }
}

}  // namespace

int RunInWorkProcess(const std::function<int()>& work) {
  const sigset_t passedOn = PassedOnSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &passedOn, &before);
  const int signals = ::signalfd(-1, &passedOn, SFD_CLOEXEC);
  int report[2] = {-1, -1};
  const pid_t parent = ::getpid();
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t worker = signals >= 0 && ::pipe2(report, O_CLOEXEC) == 0 ? ::fork() : -1;
  if (worker < 0) {
    for (const int descriptor : {signals, report[0], report[1]}) {
      if (descriptor >= 0) {
        ::close(descriptor);
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return work();
  }
  if (worker == 0) {
    ::close(signals);
    ::close(report[0]);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
      ::_exit(128 + SIGKILL);
    }
    parentProcess = parent;
    reportFd = report[1];
    // Ctrl+C stays blocked: the work's interrupt watcher takes it.
    sigset_t restored = before;
    sigaddset(&restored, SIGINT);
    ::pthread_sigmask(SIG_SETMASK, &restored, nullptr);
    return FinishWork(work());
  }
  ::close(report[1]);
  return AwaitWork(worker, report[0], signals);
}

bool IsUsersInterrupt(const siginfo_t& received) {
  return parentProcess == 0 || received.si_code == SI_KERNEL ||
         (received.si_code == SI_USER && received.si_pid == parentProcess);
}

void EndWorkAtOnce() {
  // The thread that was stopped may hold standard output's lock; it is waited for a little only.
  const auto lockDeadline = Clock::now() + OutputLockWait;
  bool locked = false;
  while (!(locked = ::ftrylockfile(stdout) == 0) && Clock::now() < lockDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (locked) {
    ::fflush_unlocked(stdout);
    ::funlockfile(stdout);
  }
  if (reportFd >= 0) {
    LetGoOfStandardStreams();
    Report(DiesOf, SIGINT);
  }
  DieOf(SIGINT);
}

}  // namespace cli
