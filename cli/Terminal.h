#pragma once

#include <chrono>
#include <string>

namespace cli {

// Ctrl+C: the first asks the running operation to stop, the second ends the program at once.
// Installed before any other thread is made, since every thread but its own watcher must leave
// the signal to it.
void InstallInterruptHandler();
int InterruptCount();

// One line on standard error, rewritten in place at most ten times a second, and only when
// standard error is a terminal.
class ProgressLine {
 public:
  ProgressLine();
  void Show(const std::string& folder, long long foundCount);
  void Erase();
  // Erases the line when standard output is a terminal too, so that a result printed there
  // never joins the progress text.
  void MakeRoomForOutput();

 private:
  bool m_enabled;
  bool m_outputIsTerminal;
  bool m_shown = false;
  std::chrono::steady_clock::time_point m_lastShown{};
};

// True when standard input is a terminal and the process has a terminal to ask on.
bool CanAskOnTerminal();

enum class Answer { No, Yes, Interrupted };

// Asks a yes-or-no question on the process's terminal (/dev/tty), whatever standard error is
// sent to. Anything but a yes, and the end of the input, is a no; Ctrl+C while it waits is an
// interruption.
Answer AskYesNo(const std::string& question);

}  // namespace cli
