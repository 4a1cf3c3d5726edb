#include "cli/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

#include "cli/WorkProcess.h"
#include "platform/DisplayText.h"
#include "platform/linux/WriteAll.h"

namespace cli {
namespace {

std::atomic<int> interrupts{0};
// Written once, at the first Ctrl+C, so that a question waiting for an answer hears of it.
int interruptSignal[2] = {-1, -1};

sigset_t InterruptOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

// Ctrl+C is taken here, on a thread of its own, never on a thread that may be caught in a call
// that does not return (a network or FUSE server gone silent keeps a thread in the kernel, where
// a handled signal would wait for good). The first asks the work to stop; the second ends the
// program at once, whatever the other threads are waiting for.
void WatchInterrupts() {
  const sigset_t set = InterruptOnly();
  while (true) {
    siginfo_t received{};
    if (::sigwaitinfo(&set, &received) < 0 || !IsUsersInterrupt(received)) {
      continue;
    }
    if (interrupts.fetch_add(1) == 0) {
      const char byte = 1;
      [[maybe_unused]] const auto written = ::write(interruptSignal[1], &byte, 1);
      continue;
    }
    EndWorkAtOnce();
  }
}

constexpr auto MinimumInterval = std::chrono::milliseconds(100);

}  // namespace

void InstallInterruptHandler() {
  // Every thread made from here on inherits the blocked signal, so only the watcher takes it.
  const sigset_t set = InterruptOnly();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  if (::pipe2(interruptSignal, O_CLOEXEC) != 0) {
    interruptSignal[0] = interruptSignal[1] = -1;
  }
  std::thread(WatchInterrupts).detach();
}

int InterruptCount() {
  return interrupts;
}

ProgressLine::ProgressLine()
    : m_enabled(::isatty(STDERR_FILENO) != 0), m_outputIsTerminal(::isatty(STDOUT_FILENO) != 0) {}

void ProgressLine::Show(const std::string& folder, long long foundCount) {
  const auto now = std::chrono::steady_clock::now();
  if (!m_enabled || (m_shown && now - m_lastShown < MinimumInterval)) {
    return;
  }
  m_lastShown = now;
  m_shown = true;
  std::string line = std::to_string(foundCount) + " | " + platform::DisplayPath(folder);
  constexpr std::size_t Width = 78;
  if (line.size() > Width) {
    // Keep the end of the path, starting on a character rather than inside one.
    std::size_t start = line.size() - Width;
    while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) {
      ++start;
    }
    line = "…" + line.substr(start);
  }
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
}

void ProgressLine::Erase() {
  if (m_shown) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    m_shown = false;
  }
}

void ProgressLine::MakeRoomForOutput() {
  if (m_outputIsTerminal) {
    Erase();
  }
}

bool CanAskOnTerminal() {
  if (::isatty(STDIN_FILENO) == 0) {
    return false;
  }
  const int terminal = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (terminal < 0) {
    return false;
  }
  ::close(terminal);
  return true;
}

Answer AskYesNo(const std::string& question) {
  // The terminal itself, so that a question is seen even when standard error goes to a file.
  const int terminal = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (terminal < 0) {
    return Answer::No;
  }
  const int interruptsBefore = interrupts;
  platform::linux_fs::WriteAll(terminal, question + " [o/N] ");
  std::string answer;
  while (interrupts == interruptsBefore) {
    pollfd waited[2] = {{terminal, POLLIN, 0}, {interruptSignal[0], POLLIN, 0}};
    if (::poll(waited, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if ((waited[1].revents & POLLIN) != 0) {
      continue;
    }
    char character = 0;
    if (::read(terminal, &character, 1) != 1) {
      break;
    }
    if (character == '\n') {
      break;
    }
    answer += character;
  }
  const bool interrupted = interrupts != interruptsBefore;
  if (interrupted) {
    platform::linux_fs::WriteAll(terminal, "\n");
  }
  ::close(terminal);
  if (interrupted) {
    return Answer::Interrupted;
  }
  const bool yes =
      answer == "o" || answer == "O" || answer == "oui" || answer == "y" || answer == "yes";
  return yes ? Answer::Yes : Answer::No;
}

}  // namespace cli
