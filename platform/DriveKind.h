#pragma once

#include <cstdint>

namespace platform {

// The kind of a drive, numbered as GetDriveTypeA numbers them. Callers must accept any other
// value too: a kind above 6 is possible and means nothing to them.
using DriveKind = std::uint32_t;

inline constexpr DriveKind DriveUnknown = 0;
inline constexpr DriveKind DriveNoRootDirectory = 1;
inline constexpr DriveKind DriveRemovable = 2;
inline constexpr DriveKind DriveFixed = 3;
inline constexpr DriveKind DriveRemote = 4;
inline constexpr DriveKind DriveCdRom = 5;
inline constexpr DriveKind DriveRamDisk = 6;

// Bit n stands for drive letter 'A' + n.
using DriveMask = std::uint32_t;

}  // namespace platform
