#pragma once

#include <signal.h>

#include <functional>

namespace cli {

// Runs the work in a child process, with the same terminal, output and process group, and ends as
// it ends: with its exit status, or killed by the signal that killed it.
//
// A thread waiting on a FUSE server that took its request and never answers (sshfs or rclone
// after the network dropped) cannot be ended, even by SIGKILL, and keeps its process alive. The
// process the user started, the shell, a pipe's reader or a timer wait for, is therefore the
// parent, which never calls into a volume: it ends when the child reports that its work is done,
// even while a thread of the child stays caught, and at the second Ctrl+C. The parent passes on
// to the child the signals sent to it alone (Ctrl+C, SIGTERM, SIGHUP) and the child dies with it.
//
// Where no child can be made, the work runs in this process.
int RunInWorkProcess(const std::function<int()>& work);

// In the work process: whether an interruption is the user's, typed on the terminal (which signals
// the whole process group) or passed on by the parent. Any other sender reaches the parent too,
// which passes it on: counting it here as well would count it twice.
bool IsUsersInterrupt(const siginfo_t& received);

// Ends the work process at the second Ctrl+C, whatever its other threads are waiting for: what
// standard output holds is written out, then the program dies of SIGINT as the default action
// would have it.
[[noreturn]] void EndWorkAtOnce();

}  // namespace cli
