#include "tests/support/PseudoTerminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

TerminalSession RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& prompt, const std::string& reply,
                              const std::function<void()>& beforeReply) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) {
    throw std::runtime_error("cannot open a pseudo-terminal for " + program);
  }
  if (child == 0) {
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  TerminalSession session;
  bool replied = prompt.empty();
  for (;;) {
    pollfd watched{terminal, POLLIN, 0};
    if (::poll(&watched, 1, 10000) <= 0) {
      ::kill(child, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t count = ::read(terminal, buffer, sizeof buffer);
    if (count <= 0) {
      break;  // EIO once the program has closed its side
    }
    session.screen.append(buffer, static_cast<std::size_t>(count));
    if (!replied && session.screen.find(prompt) != std::string::npos) {
      if (beforeReply) {
        beforeReply();
      }
      replied = ::write(terminal, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  session.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return session;
}

}  // namespace test_support
