#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::linux_fs {

// Where a file system keeps the DOS attribute bits of its files, if anywhere.
enum class DosAttributeStore {
  None,            // the file system keeps none and cannot be asked
  FatIoctl,        // vfat and exfat: FAT_IOCTL_GET_ATTRIBUTES
  NtfsAttribute,   // ntfs3 and ntfs-3g: the system.ntfs_attrib_be attribute
  SambaAttribute,  // elsewhere: user.DOSATTRIB as Samba and Wine write it ("0x%x")
  CifsAttribute,   // cifs and smb3: the SMB client's system.cifs_attrib, the server's own bits
};

DosAttributeStore StoreForFileSystem(const std::string& fileSystemType);

// The DOS bits of the entry `name` of an open folder (never following a link); nothing when the
// file system has none for it (no attribute, unsupported, or unreadable).
std::optional<std::uint32_t> ReadDosAttributes(DosAttributeStore store, int folderFd,
                                               const char* name);

// The DOS bits of the file a descriptor holds (opened O_PATH will do, never a link).
std::optional<std::uint32_t> ReadHeldDosAttributes(DosAttributeStore store, int entryFd);

// The DOS bits of a system.cifs_attrib value: the FILE_ATTRIBUTE_* word of the server, 32 bits as
// the cifs client copies it (in the machine's byte order, little-endian on x86 and ARM); nothing
// for a value of another size.
std::optional<std::uint32_t> CifsAttributeBits(std::span<const unsigned char> value);

// Writes the DOS bits of the file a descriptor holds, and of no other: whatever was put in its
// place under its name since it was opened is left alone. False when the store cannot take them.
bool WriteDosAttributes(DosAttributeStore store, int entryFd, std::uint32_t bits);

}  // namespace platform::linux_fs
