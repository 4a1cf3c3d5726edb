/*
 * Identifies a mounted volume from its boot sector, from the links in the disk folder and from
 * statvfs. VolumeSerial tries them in that order, once statvfs has shown that the mount point can
 * be queried, and takes the first answer. VolumeLabel relies on the links alone. A link is matched
 * to a mount by the file it leads to, not by its name, and the name is then decoded. Nothing is
 * kept between calls, so a caller that asks often has to remember the answers itself.
 */
#include "platform/linux/VolumeIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {
namespace {

constexpr std::size_t SectorSize = 512;
using BootSector = std::array<unsigned char, SectorSize>;

// Nothing for any other character, which lets FoldUuid skip hyphens and DecodeDeviceLinkName leave
// a malformed escape as it is.
std::optional<int> HexValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  if (digit >= 'a' && digit <= 'f') {
    return digit - 'a' + 10;
  }
  if (digit >= 'A' && digit <= 'F') {
    return digit - 'A' + 10;
  }
  return std::nullopt;
}

// The bytes 78 56 34 12 give 0x12345678. Each byte is widened to unsigned before its shift, since
// a byte promoted to int could reach the sign bit when shifted by 24.
std::uint32_t ReadLittleEndian32(const BootSector& sector, std::size_t offset) {
  return static_cast<std::uint32_t>(sector[offset]) |
         static_cast<std::uint32_t>(sector[offset + 1]) << 8 |
         static_cast<std::uint32_t>(sector[offset + 2]) << 16 |
         static_cast<std::uint32_t>(sector[offset + 3]) << 24;
}

bool ParseDeviceNumber(const std::string& majorMinor, dev_t* device) {
  const std::size_t colon = majorMinor.find(':');
  unsigned major = 0;
  unsigned minor = 0;
  if (colon == std::string::npos) {
    return false;
  }
  const char* text = majorMinor.data();
  const auto majorEnd = std::from_chars(text, text + colon, major);
  const auto minorEnd = std::from_chars(text + colon + 1, text + majorMinor.size(), minor);
  // "8:1" gives major 8 and minor 1. Major 0 is refused because Linux uses it for file systems
  // without a block device of their own, so no device file could match.
  if (majorEnd.ec != std::errc() || minorEnd.ec != std::errc() || major == 0) {
    return false;
  }
  *device = makedev(major, minor);
  return true;
}

// True when the link in /dev/disk leads to the volume's device: the same file as the mount's
// source, or a block device with the mount's device number (a root mounted as "/dev/root" has no
// such file).
bool LeadsToVolume(const std::filesystem::path& link, const MountEntry& mount) {
  struct stat target {};
  if (::stat(link.c_str(), &target) != 0) {
    return false;
  }
  struct stat source {};
  // Only an absolute source is looked up. A source such as "tmpfs" names no file, and stat would
  // search for it in the working directory.
  if (!mount.source.empty() && mount.source.front() == '/' &&
      ::stat(mount.source.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
      source.st_ino == target.st_ino) {
    return true;
  }
  dev_t device = 0;
  // st_rdev is the device that the file stands for; st_dev, compared above, is the file system on
  // which the device file itself lies.
  return S_ISBLK(target.st_mode) && ParseDeviceNumber(mount.majorMinor, &device) &&
         target.st_rdev == device;
}

// The decoded name of the first entry, in name order, of a /dev/disk folder that leads to the
// volume; nothing when none does.
std::optional<std::string> LinkNameFor(const std::filesystem::path& folder,
                                       const MountEntry& mount) {
  std::error_code error;
  std::vector<std::filesystem::path> links;
  // The error_code forms keep a missing folder from throwing: it gives no links. An error midway
  // ends the loop with the links read so far.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    links.push_back(entry->path());
  }
  // A directory lists its entries in no fixed order. Sorting makes the choice repeatable when
  // several links lead to the same volume.
  std::sort(links.begin(), links.end());
  for (const std::filesystem::path& link : links) {
    if (LeadsToVolume(link, mount)) {
      return DecodeDeviceLinkName(link.filename().string());
    }
  }
  return std::nullopt;
}

std::optional<BootSector> ReadBootSector(const std::string& device) {
  // O_NONBLOCK keeps the open from waiting, as it would on a FIFO without a writer. A read shorter
  // than a full sector counts as a failure, so the callers never see a half-filled one.
  UniqueFd file(::open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  BootSector sector{};
  if (!file.IsValid() ||
      ::pread(file.Get(), sector.data(), sector.size(), 0) != static_cast<ssize_t>(sector.size())) {
    return std::nullopt;
  }
  return sector;
}

// The volume id that FAT and exFAT keep in their boot sector. FAT32 is told from FAT12 and
// FAT16 by its zero 16-bit FAT size; an extended boot signature (0x28 or 0x29) vouches for the id.
std::optional<std::uint32_t> BootSectorVolumeId(const MountEntry& mount) {
  const std::string& type = mount.fileSystemType;
  if (type != "vfat" && type != "msdos" && type != "exfat") {
    return std::nullopt;
  }
  const std::optional<BootSector> sector = ReadBootSector(mount.source);
  // The two closing signature bytes are tested before any other field, so that a sector without
  // them yields no id.
  if (!sector || (*sector)[510] != 0x55 || (*sector)[511] != 0xAA) {
    return std::nullopt;
  }
  if (type == "exfat") {
    // The name is padded with spaces to eight characters and follows the three bytes of the jump
    // instruction.
    constexpr std::string_view ExFatName = "EXFAT   ";
    if (!std::equal(ExFatName.begin(), ExFatName.end(), sector->begin() + 3)) {
      return std::nullopt;
    }
    return ReadLittleEndian32(*sector, 0x64);
  }
  const bool isFat32 = (*sector)[0x16] == 0 && (*sector)[0x17] == 0;
  // The id directly follows the signature byte: at 0x43 on FAT32, at 0x27 on FAT12 and FAT16.
  const std::size_t signatureOffset = isFat32 ? 0x42 : 0x26;
  const unsigned char signature = (*sector)[signatureOffset];
  if (signature != 0x28 && signature != 0x29) {
    return std::nullopt;
  }
  return ReadLittleEndian32(*sector, signatureOffset + 1);
}

std::uint32_t FoldFileSystemId(unsigned long id) {
  // Widened first because a shift by 32 is undefined where unsigned long has only 32 bits. An id
  // of 0x100000002 folds to 2 ^ 1 = 3.
  const auto wide = static_cast<std::uint64_t>(id);
  return static_cast<std::uint32_t>(wide) ^ static_cast<std::uint32_t>(wide >> 32);
}

}  // namespace

std::string DecodeDeviceLinkName(const std::string& name) {
  std::string decoded;
  decoded.reserve(name.size());
  for (std::size_t index = 0; index < name.size(); ++index) {
    // An escape needs four characters, hence index + 3. In "My\x20Disk" the backslash is at 2; the
    // byte 0x20 is added, and the jump of 3 plus the loop's own step lands on "D". A backslash
    // that starts no complete escape is copied.
    if (name[index] == '\\' && index + 3 < name.size() && name[index + 1] == 'x') {
      const std::optional<int> high = HexValue(name[index + 2]);
      const std::optional<int> low = HexValue(name[index + 3]);
      if (high && low) {
        decoded.push_back(static_cast<char>(*high * 16 + *low));
        index += 3;
        continue;
      }
    }
    decoded.push_back(name[index]);
  }
  return decoded;
}

// "1234-ABCD" makes one full word, 0x1234ABCD, which is the result. A UUID of 32 digits makes four
// words, combined by exclusive or. Digits left over after the last full word are folded in at the
// end, so "ABCD" alone gives 0xABCD.
std::uint32_t FoldUuid(const std::string& uuid) {
  std::uint32_t folded = 0;
  std::uint32_t word = 0;
  int digitsInWord = 0;
  for (char character : uuid) {
    const std::optional<int> digit = HexValue(character);
    if (!digit) {
      continue;
    }
    word = word << 4 | static_cast<std::uint32_t>(*digit);
    if (++digitsInWord == 8) {
      folded ^= word;
      word = 0;
      digitsInWord = 0;
    }
  }
  return folded ^ word;
}

std::string VolumeLabel(const MountEntry& mount, const std::string& diskFolder) {
  return LinkNameFor(std::filesystem::path(diskFolder) / "by-label", mount).value_or("");
}

std::optional<std::uint32_t> VolumeSerial(const MountEntry& mount, const std::string& diskFolder) {
  // Asked first although its id is used last: a failure here is the only way to get no serial, and
  // past this point the fallback supplies a number.
  struct statvfs status {};
  if (::statvfs(mount.mountPoint.c_str(), &status) != 0) {
    return std::nullopt;
  }
  if (const std::optional<std::uint32_t> volumeId = BootSectorVolumeId(mount)) {
    return volumeId;
  }
  if (const std::optional<std::string> uuid =
          LinkNameFor(std::filesystem::path(diskFolder) / "by-uuid", mount)) {
    return FoldUuid(*uuid);
  }
  return FoldFileSystemId(status.f_fsid);
}

std::optional<std::uint64_t> VolumeTotalSize(const std::string& mountPoint) {
  struct statvfs status {};
  if (::statvfs(mountPoint.c_str(), &status) != 0) {
    return std::nullopt;
  }
  // f_blocks counts units of f_frsize, not of f_bsize. Widening before the multiplication keeps
  // large volumes from overflowing where these fields have 32 bits.
  return static_cast<std::uint64_t>(status.f_blocks) * status.f_frsize;
}

}  // namespace platform::linux_fs
