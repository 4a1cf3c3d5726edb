#pragma once

#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct TerminalSession {
  int exitStatus = -1;  // 128 + n when killed by signal n
  std::string screen;   // everything the program wrote, standard output and error alike
};

// Runs a program with a new pseudo-terminal as its standard input, output and error, as a user
// at a terminal would. Once the program has written `prompt`, `beforeReply` runs (the user doing
// something else first), then `reply` is typed; an empty prompt types nothing. Gives up after ten
// seconds without output.
TerminalSession RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& prompt = {}, const std::string& reply = {},
                              const std::function<void()>& beforeReply = {});

}  // namespace test_support
