#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The share model (latency_share) mounted over a folder for the life of the object, in a mount
// point of its own. Needs root and /dev/fuse.
class LatencyShareMount {
 public:
  // `options`: what latency_share takes before SOURCE MOUNTPOINT ("--delay-us", "200", ...).
  LatencyShareMount(const std::filesystem::path& source, const std::vector<std::string>& options);
  ~LatencyShareMount();
  LatencyShareMount(const LatencyShareMount&) = delete;
  LatencyShareMount& operator=(const LatencyShareMount&) = delete;

  // Why the share could not be mounted; empty once it is.
  const std::string& Failure() const { return m_failure; }
  const std::filesystem::path& MountPoint() const { return m_mountPoint; }

  // Takes the mount away (lazily, as a share that went away) and waits for the model to end.
  void Unmount();

 private:
  std::filesystem::path m_mountPoint;
  pid_t m_daemon = -1;
  std::string m_failure;
};

// Makes the mounts this process and its children make from now on invisible to every other
// process: programs that probe every mounted drive (the tests running alongside) would otherwise
// add calls to a share model's counts. Returns why it could not, empty once done.
std::string HideMountsFromOtherProcesses();

// The number of calls of each kind a share model wrote to its count file ("lookup 12"...), summed
// over the metadata kinds.
long MetadataCalls(const std::filesystem::path& countFile);

}  // namespace test_support
