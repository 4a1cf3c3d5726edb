#include "cli/Terminal.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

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

bool AskYesNo(const std::string& question) {
  std::cerr << question << " [o/N] " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    return false;
  }
  return answer == "o" || answer == "O" || answer == "oui" || answer == "y" || answer == "yes";
}

}  // namespace cli
