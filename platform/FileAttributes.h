#pragma once

#include <cstdint>

namespace platform {

// The attribute bits of a directory entry, with the values Windows gives them.
enum FileAttribute : std::uint32_t {
  AttributeReadOnly = 0x1,
  AttributeHidden = 0x2,
  AttributeSystem = 0x4,
  AttributeVolumeLabel = 0x8,
  AttributeDirectory = 0x10,
  AttributeArchive = 0x20,
  AttributeNormal = 0x80,
  AttributeReparsePoint = 0x400,
};

// What an attribute query answers when the path cannot be read.
inline constexpr std::uint32_t InvalidFileAttributes = 0xFFFFFFFF;

// Every bit an enumeration can be asked for.
inline constexpr std::uint32_t AllAttributes = 0xFFFFFFFF;

}  // namespace platform
