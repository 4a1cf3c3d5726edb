#include "platform/linux/VolumeCache.h"

#include <algorithm>
#include <memory>

#include "platform/linux/MountTable.h"
#include "platform/linux/VolumeIdentity.h"

namespace platform::linux_fs {
namespace {

VolumeFacts ReadVolumeFacts(const MountEntry& mount) {
  VolumeFacts facts;
  facts.serial = VolumeSerial(mount);
  if (facts.serial) {
    facts.label = VolumeLabel(mount);
    facts.totalSize = VolumeTotalSize(mount.mountPoint);
  }
  return facts;
}

}  // namespace

VolumeProbe VolumeProbe::System(const std::string& mountInfoPath) {
  VolumeProbe probe;
  probe.facts = ReadVolumeFacts;
  probe.mountTableChanged = [changes = std::make_shared<MountTableChanges>(mountInfoPath)] {
    return changes->Changed();
  };
  return probe;
}

VolumeCache::VolumeCache(const DriveTable& drives, VolumeProbe probe)
    : m_drives(drives),
      m_probe(std::move(probe)),
      m_generation(drives.Generation()),
      m_hangingCalls(m_probe.hangingVolumeWait) {}

std::optional<VolumeFacts> VolumeCache::FactsOf(const Drive& drive) {
  // The drive table is read again only once a burst of changes has settled; the mount table is
  // watched as well so that nothing read before a change is handed out after it.
  const bool tableChanged = m_probe.mountTableChanged();
  if (tableChanged || m_drives.Generation() != m_generation) {
    m_known.clear();
    m_generation = m_drives.Generation();
  }
  const auto known = std::find_if(m_known.begin(), m_known.end(),
                                  [&](const Known& entry) { return entry.mount == drive.mount; });
  if (known != m_known.end()) {
    return known->facts;
  }
  std::optional<VolumeFacts> facts;
  if (CanHang(drive.mount)) {
    facts = m_hangingCalls.Ask<VolumeFacts>(
        MountKey(drive.mount), [read = m_probe.facts, mount = drive.mount] { return read(mount); });
  } else {
    facts = m_probe.facts(drive.mount);
  }
  if (facts) {
    m_known.push_back({drive.mount, *facts});
  }
  return facts;
}

}  // namespace platform::linux_fs
