#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/linux/MountTable.h"

namespace platform::linux_fs {

// The label of the mounted volume, as udev lists it in the by-label folder of the disk folder
// ("/dev/disk" on the machine): the entry that leads to the mount's source device, its \xNN
// escapes decoded. Empty when the volume has none.
std::string VolumeLabel(const MountEntry& mount, const std::string& diskFolder = "/dev/disk");

// The volume's serial number: the volume id of a FAT or exFAT boot sector when the source device
// can be read, else the file-system UUID of the by-uuid folder folded into 32 bits, else the
// file-system id that statvfs gives, folded. Nothing when the mount point cannot be queried.
std::optional<std::uint32_t> VolumeSerial(const MountEntry& mount,
                                          const std::string& diskFolder = "/dev/disk");

// The total size in bytes of the file system mounted there; nothing when it cannot be queried.
std::optional<std::uint64_t> VolumeTotalSize(const std::string& mountPoint);

// Folds the hexadecimal digits of a UUID into 32 bits: the exclusive or of its 8-digit words.
std::uint32_t FoldUuid(const std::string& uuid);

// Decodes the \xNN escapes with which udev writes names into /dev/disk.
std::string DecodeDeviceLinkName(const std::string& name);

}  // namespace platform::linux_fs
