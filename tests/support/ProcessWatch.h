#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace test_support {

// True once the child has ended, whether or not it was reaped since; it is left to be reaped.
bool HasEnded(pid_t child);

// Waits at most `limit` for the child to end; true when it did.
bool WaitForEnd(pid_t child, std::chrono::milliseconds limit);

// True once a process that may be another's child has ended: it no longer runs, whether or not its
// parent has reaped it.
bool HasStopped(pid_t process);

// The children of a running process, as /proc lists them.
std::vector<pid_t> ChildrenOf(pid_t process);

// True while the first thread of the process waits in the kernel for a user-space file system to
// answer, as /proc tells root.
bool WaitsOnUserSpaceFileSystem(pid_t process);

}  // namespace test_support
