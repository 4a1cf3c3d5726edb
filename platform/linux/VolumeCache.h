#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TimeLimitedCalls.h"
#include "platform/linux/DriveTable.h"

namespace platform::linux_fs {

// What a volume tells of itself.
struct VolumeFacts {
  std::optional<std::uint32_t> serial;  // nothing when the volume cannot be queried
  std::string label;
  std::optional<std::uint64_t> totalSize;

  bool operator==(const VolumeFacts&) const = default;
};

// What the file system asks of the machine about its volumes; tests give their own answers.
struct VolumeProbe {
  // The label, serial number and size of the volume mounted there.
  std::function<VolumeFacts(const MountEntry& mount)> facts;
  // True when the mount table changed since the last call.
  std::function<bool()> mountTableChanged;
  // How long a caller waits for the facts of a volume that may hang.
  std::chrono::milliseconds hangingVolumeWait = HangingCallWait;

  // Watches the mount table given.
  static VolumeProbe System(const std::string& mountInfoPath = "/proc/self/mountinfo");
};

// The facts of the drives' volumes, each read once until the mount table changes: the tree asks
// for them at every click. A volume that may hang is asked on a thread of its own, for a limited
// time.
class VolumeCache {
 public:
  VolumeCache(const DriveTable& drives, VolumeProbe probe);

  // Nothing when the volume may hang and its answer has not come yet.
  std::optional<VolumeFacts> FactsOf(const Drive& drive);

 private:
  struct Known {
    MountEntry mount;
    VolumeFacts facts;
  };

  const DriveTable& m_drives;
  VolumeProbe m_probe;
  std::uint64_t m_generation;
  // Found by the whole mount entry, so that another mount on the same letter is read afresh.
  std::vector<Known> m_known;
  TimeLimitedCalls m_hangingCalls;
};

}  // namespace platform::linux_fs
