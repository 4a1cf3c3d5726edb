#include "platform/linux/DosAttributes.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileAttributes.h"
#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {
namespace {

constexpr const char* NtfsAttributeName = "system.ntfs_attrib_be";
constexpr const char* SambaAttributeName = "user.DOSATTRIB";
constexpr const char* CifsAttributeName = "system.cifs_attrib";

// The bits a DOS attribute store keeps for us; the directory bit always comes from the entry.
constexpr std::uint32_t StoredBits =
    AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive;

// getxattrat (Linux 6.13) reads an attribute relative to an open folder, which spares a walk of
// the whole path for every folder a search visits. The C library of this system does not declare
// it yet; its number is the same on every architecture.
constexpr long GetXattrAtSyscall = 464;

struct XattrArguments {
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

std::atomic<bool> xattrAtMissing{false};

// Older kernels answer ENOSYS. The seccomp filters of container sandboxes answer EPERM, which the
// call also gives for an attribute the file may not carry: the path through /proc then tells.
bool XattrAtRefused(int error) {
  return error == ENOSYS || error == EPERM;
}

// After EPERM the call is taken for refused only when the path through /proc did not give EPERM
// as well.
void NoteXattrAtRefusal(int error, bool otherPathAnswered) {
  if (error == ENOSYS || otherPathAnswered) {
    xattrAtMissing.store(true, std::memory_order_relaxed);
  }
}

// How an entry is reached: by its name in an open folder, never following a link, or, without a
// name, through a descriptor that holds the entry itself.
struct EntryReach {
  int fd = -1;
  const char* name = nullptr;
};

// The entry through the folder's descriptor, for kernels without the *xattrat calls.
std::string ProcPath(int folderFd, const char* name) {
  return "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
}

// The file a descriptor holds, through /proc: its last step is the descriptor itself, which
// leads to the very file held whatever now bears its name, and never to a link's target.
std::string HeldPath(int entryFd) {
  return "/proc/self/fd/" + std::to_string(entryFd);
}

ssize_t GetAttribute(const EntryReach& entry, const char* attribute, void* value,
                     std::size_t size) {
  if (entry.name == nullptr) {
    return ::getxattr(HeldPath(entry.fd).c_str(), attribute, value, size);
  }
  if (!xattrAtMissing.load(std::memory_order_relaxed)) {
    XattrArguments arguments{reinterpret_cast<std::uintptr_t>(value),
                             static_cast<std::uint32_t>(size), 0};
    const long length = ::syscall(GetXattrAtSyscall, entry.fd, entry.name, AT_SYMLINK_NOFOLLOW,
                                  attribute, &arguments, sizeof arguments);
    if (length >= 0 || !XattrAtRefused(errno)) {
      return length;
    }
    const int error = errno;
    const ssize_t fallback =
        ::lgetxattr(ProcPath(entry.fd, entry.name).c_str(), attribute, value, size);
    NoteXattrAtRefusal(error, fallback >= 0 || errno != EPERM);
    return fallback;
  }
  return ::lgetxattr(ProcPath(entry.fd, entry.name).c_str(), attribute, value, size);
}

// Attributes are written only to a held entry.
bool SetAttribute(int entryFd, const char* attribute, const void* value, std::size_t size) {
  return ::setxattr(HeldPath(entryFd).c_str(), attribute, value, size, 0) == 0;
}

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

std::optional<std::uint32_t> ReadNtfsBits(const EntryReach& entry) {
  std::array<unsigned char, 4> value{};
  if (GetAttribute(entry, NtfsAttributeName, value.data(), value.size()) != 4) {
    return std::nullopt;
  }
  return (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
         (std::uint32_t{value[2]} << 8) | value[3];
}

UniqueFd OpenEntry(const EntryReach& entry) {
  constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  if (entry.name == nullptr) {
    return UniqueFd(::open(HeldPath(entry.fd).c_str(), Flags));
  }
  return UniqueFd(::openat(entry.fd, entry.name, Flags | O_NOFOLLOW));
}

std::optional<std::uint32_t> ReadBits(DosAttributeStore store, const EntryReach& entry) {
  switch (store) {
    case DosAttributeStore::None:
      return std::nullopt;
    case DosAttributeStore::FatIoctl: {
      const UniqueFd fd = OpenEntry(entry);
      std::uint32_t bits = 0;
      if (!fd.IsValid() || ::ioctl(fd.Get(), FAT_IOCTL_GET_ATTRIBUTES, &bits) != 0) {
        return std::nullopt;
      }
      return bits & StoredBits;
    }
    case DosAttributeStore::NtfsAttribute: {
      const auto bits = ReadNtfsBits(entry);
      return bits ? std::optional<std::uint32_t>(*bits & StoredBits) : std::nullopt;
    }
    case DosAttributeStore::SambaAttribute: {
      std::array<char, 256> value{};
      const ssize_t length = GetAttribute(entry, SambaAttributeName, value.data(), value.size());
      if (length <= 0) {
        return std::nullopt;
      }
      const auto bits = ParseSambaText(value.data(), length);
      return bits ? std::optional<std::uint32_t>(*bits & StoredBits) : std::nullopt;
    }
    case DosAttributeStore::CifsAttribute: {
      std::array<unsigned char, 8> value{};
      const ssize_t length = GetAttribute(entry, CifsAttributeName, value.data(), value.size());
      if (length <= 0) {
        return std::nullopt;
      }
      return CifsAttributeBits(std::span(value).first(static_cast<std::size_t>(length)));
    }
  }
  return std::nullopt;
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
  // The server keeps the bits and the client shows them; user.DOSATTRIB is the server's own
  // record, which it never lets a client see.
  if (fileSystemType == "cifs" || fileSystemType == "smb3") {
    return DosAttributeStore::CifsAttribute;
  }
  return DosAttributeStore::SambaAttribute;
}

std::optional<std::uint32_t> ReadDosAttributes(DosAttributeStore store, int folderFd,
                                               const char* name) {
  return ReadBits(store, {folderFd, name});
}

std::optional<std::uint32_t> ReadHeldDosAttributes(DosAttributeStore store, int entryFd) {
  return ReadBits(store, {entryFd, nullptr});
}

std::optional<std::uint32_t> CifsAttributeBits(std::span<const unsigned char> value) {
  std::uint32_t bits = 0;
  if (value.size() != sizeof bits) {
    return std::nullopt;
  }
  std::memcpy(&bits, value.data(), sizeof bits);
  return bits & StoredBits;
}

bool WriteDosAttributes(DosAttributeStore store, int entryFd, std::uint32_t bits) {
  bits &= StoredBits;
  const EntryReach entry{entryFd, nullptr};
  switch (store) {
    case DosAttributeStore::None:
      return false;
    case DosAttributeStore::FatIoctl: {
      const UniqueFd fd = OpenEntry(entry);
      return fd.IsValid() && ::ioctl(fd.Get(), FAT_IOCTL_SET_ATTRIBUTES, &bits) == 0;
    }
    case DosAttributeStore::NtfsAttribute: {
      const std::uint32_t merged = (ReadNtfsBits(entry).value_or(0) & ~StoredBits) | bits;
      const std::array<unsigned char, 4> value{
          static_cast<unsigned char>(merged >> 24), static_cast<unsigned char>(merged >> 16),
          static_cast<unsigned char>(merged >> 8), static_cast<unsigned char>(merged)};
      return SetAttribute(entryFd, NtfsAttributeName, value.data(), value.size());
    }
    case DosAttributeStore::SambaAttribute: {
      char text[16];
      const int length = std::snprintf(text, sizeof text, "0x%x", bits);
      return SetAttribute(entryFd, SambaAttributeName, text, static_cast<std::size_t>(length));
    }
    case DosAttributeStore::CifsAttribute:
      // Nothing here can show that a server takes the bits as written: they are left to it. The
      // client maps the write bits to the server's read-only bit.
      return false;
  }
  return false;
}

}  // namespace platform::linux_fs
