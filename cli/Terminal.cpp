#include "cli/Terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace cli {
namespace {

volatile std::sig_atomic_t interrupts = 0;

void OnInterrupt(int) {
  interrupts = interrupts + 1;
}

constexpr auto MinimumInterval = std::chrono::milliseconds(100);

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // A write to a full pipe goes on after Ctrl+C, so that every match found is printed.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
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
  std::string line = std::to_string(foundCount) + " | " + folder;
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

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

Answer AskYesNo(const std::string& question) {
  // The interrupt handler restarts a read it breaks into, so the wait is a ppoll that lets Ctrl+C
  // in only while it waits: a press can neither restart the wait nor slip in just before it, even
  // one made as soon as the question shows.
  sigset_t interrupt;
  sigset_t original;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_BLOCK, &interrupt, &original);
  sigset_t waiting = original;
  sigdelset(&waiting, SIGINT);
  const int interruptsBefore = interrupts;
  std::fprintf(stderr, "%s [o/N] ", question.c_str());
  std::fflush(stderr);
  std::string answer;
  while (interrupts == interruptsBefore) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::ppoll(&input, 1, nullptr, &waiting) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    char character = 0;
    if (::read(STDIN_FILENO, &character, 1) != 1) {
      break;
    }
    if (character == '\n') {
      break;
    }
    answer += character;
  }
  ::sigprocmask(SIG_SETMASK, &original, nullptr);
  if (interrupts != interruptsBefore) {
    std::fputc('\n', stderr);
    return Answer::Interrupted;
  }
  const bool yes =
      answer == "o" || answer == "O" || answer == "oui" || answer == "y" || answer == "yes";
  return yes ? Answer::Yes : Answer::No;
}

}  // namespace cli
