#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::linux_fs {

// What a volume told of its root when asked.
struct RootAnswer {
  std::optional<std::uint64_t> totalSize;  // nothing when the volume gave no size
  bool reachable = false;                  // the root is a folder the program may enter

  bool operator==(const RootAnswer&) const = default;
};

// Asks the volumes mounted at each of the mount points their size and whether their roots can be
// entered, all at once, each in a process of its own, and waits at most `limit` for the answers:
// nothing for a volume that did not answer in time. A thread waiting on a FUSE server that took
// the request and never answers cannot be ended, even by SIGKILL, and keeps its whole process
// alive; a process of its own holds nothing of the program (no thread, no descriptor) and is
// left behind, to end when the server answers or goes.
std::vector<std::optional<RootAnswer>> ProbeRoots(const std::vector<std::string>& mountPoints,
                                                  std::chrono::milliseconds limit);

}  // namespace platform::linux_fs
