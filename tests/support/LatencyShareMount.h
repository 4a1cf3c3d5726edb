#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The share model (latency_share) mounted over a folder for the life of the object, in a mount
// point of its own unless one is given. Needs root and /dev/fuse. The share ends with the thread
// that made it, and its mount is taken away without a look at it: nothing is left waiting on it
// once the test is over.
class LatencyShareMount {
 public:
  // `options`: what latency_share takes before SOURCE MOUNTPOINT ("--delay-us", "200", ...).
  LatencyShareMount(const std::filesystem::path& source, const std::vector<std::string>& options,
                    const std::filesystem::path& mountPoint = {});
  ~LatencyShareMount();
  LatencyShareMount(const LatencyShareMount&) = delete;
  LatencyShareMount& operator=(const LatencyShareMount&) = delete;

  // Why the share could not be mounted; empty once it is.
  const std::string& Failure() const { return m_failure; }
  const std::filesystem::path& MountPoint() const { return m_mountPoint; }

  // Takes the mount away (lazily, as a share that went away) and waits for the model to end. The
  // calls left without an answer then fail, so that whoever waited on them can end.
  void Unmount();
  // From now on every call hangs: the server goes away in the middle of what it serves.
  void GoAway();
  // The removals that wait (latency_share's --hang-removals) go ahead, and so do later ones.
  void ResumeRemovals();

 private:
  std::filesystem::path m_mountPoint;
  bool m_madeMountPoint = false;
  pid_t m_daemon = -1;
  std::string m_failure;
};

// The number of calls of each kind a share model wrote to its count file ("lookup 12"...), summed
// over the metadata kinds.
long MetadataCalls(const std::filesystem::path& countFile);

}  // namespace test_support
