#include "platform/linux/DosAttributes.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/FileAttributes.h"
#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {
namespace {

constexpr const char* NtfsAttributeName = "system.ntfs_attrib_be";
constexpr const char* SambaAttributeName = "user.DOSATTRIB";

// The bits a DOS attribute store keeps for us; the directory bit always comes from the entry.
constexpr std::uint32_t StoredBits =
    AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive;

std::optional<std::uint32_t> ParseSambaText(const char* text, ssize_t length) {
  std::string value(text, static_cast<std::size_t>(length));
  value = value.substr(0, value.find('\0'));
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long bits = std::strtoul(value.c_str() + 2, &end, 16);
  if (end == value.c_str() + 2) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(bits);
}

}  // namespace

DosAttributeStore StoreForFileSystem(const std::string& fileSystemType) {
  if (fileSystemType == "vfat" || fileSystemType == "exfat" || fileSystemType == "msdos") {
    return DosAttributeStore::FatIoctl;
  }
  if (fileSystemType == "ntfs3" || fileSystemType == "ntfs" || fileSystemType == "fuseblk" ||
      fileSystemType == "fuse.ntfs-3g") {
    return DosAttributeStore::NtfsAttribute;
  }
  if (fileSystemType == "iso9660" || fileSystemType == "udf" || fileSystemType == "squashfs") {
    return DosAttributeStore::None;
  }
  return DosAttributeStore::SambaAttribute;
}

std::optional<std::uint32_t> ReadDosAttributes(DosAttributeStore store, const std::string& path) {
  switch (store) {
    case DosAttributeStore::None:
      return std::nullopt;
    case DosAttributeStore::FatIoctl: {
      UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
      std::uint32_t bits = 0;
      if (!fd.IsValid() || ::ioctl(fd.Get(), FAT_IOCTL_GET_ATTRIBUTES, &bits) != 0) {
        return std::nullopt;
      }
      return bits & StoredBits;
    }
    case DosAttributeStore::NtfsAttribute: {
      std::array<unsigned char, 4> value{};
      if (::lgetxattr(path.c_str(), NtfsAttributeName, value.data(), value.size()) != 4) {
        return std::nullopt;
      }
      const std::uint32_t bits = (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                                 (std::uint32_t{value[2]} << 8) | value[3];
      return bits & StoredBits;
    }
    case DosAttributeStore::SambaAttribute: {
      std::array<char, 256> value{};
      const ssize_t length = ::lgetxattr(path.c_str(), SambaAttributeName, value.data(), value.size());
      if (length <= 0) {
        return std::nullopt;
      }
      const auto bits = ParseSambaText(value.data(), length);
      if (!bits) {
        return std::nullopt;
      }
      return *bits & StoredBits;
    }
  }
  return std::nullopt;
}

bool WriteDosAttributes(DosAttributeStore store, const std::string& path, std::uint32_t bits) {
  bits &= StoredBits;
  switch (store) {
    case DosAttributeStore::None:
      return false;
    case DosAttributeStore::FatIoctl: {
      UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
      return fd.IsValid() && ::ioctl(fd.Get(), FAT_IOCTL_SET_ATTRIBUTES, &bits) == 0;
    }
    case DosAttributeStore::NtfsAttribute: {
      std::array<unsigned char, 4> value{};
      std::uint32_t current = 0;
      if (::lgetxattr(path.c_str(), NtfsAttributeName, value.data(), value.size()) == 4) {
        current = (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                  (std::uint32_t{value[2]} << 8) | value[3];
      }
      const std::uint32_t merged = (current & ~StoredBits) | bits;
      value = {static_cast<unsigned char>(merged >> 24), static_cast<unsigned char>(merged >> 16),
               static_cast<unsigned char>(merged >> 8), static_cast<unsigned char>(merged)};
      return ::lsetxattr(path.c_str(), NtfsAttributeName, value.data(), value.size(), 0) == 0;
    }
    case DosAttributeStore::SambaAttribute: {
      char text[16];
      const int length = std::snprintf(text, sizeof text, "0x%x", bits);
      return ::lsetxattr(path.c_str(), SambaAttributeName, text, static_cast<std::size_t>(length),
                         0) == 0;
    }
  }
  return false;
}

}  // namespace platform::linux_fs
