#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "platform/DriveKind.h"

namespace dirtree {

// A set of the members of a small enumeration, held in one byte: bit n stands for member n.
template <typename Member>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<Member> members) {
    for (const Member member : members) {
      m_bits |= Bit(member);
    }
  }

  static constexpr EnumSet FromBits(std::uint8_t bits) {
    EnumSet set;
    set.m_bits = bits;
    return set;
  }

  constexpr bool Contains(Member member) const { return (m_bits & Bit(member)) != 0; }
  constexpr EnumSet With(Member member) const { return FromBits(m_bits | Bit(member)); }
  constexpr EnumSet Without(Member member) const {
    return FromBits(static_cast<std::uint8_t>(m_bits & ~Bit(member)));
  }
  constexpr std::uint8_t Bits() const { return m_bits; }

  constexpr bool operator==(const EnumSet&) const = default;

 private:
  static constexpr std::uint8_t Bit(Member member) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(member));
  }

  std::uint8_t m_bits = 0;
};

// The attribute classes of folders that the tree shows.
enum TDirType : std::uint8_t { dtReadOnly, dtHidden, dtSystem, dtArchive, dtNormal, dtAll };
using TDirTypes = EnumSet<TDirType>;

// The drive kinds the tree can show; the kinds "no root folder" and those above RAM disk have
// no member.
enum TDriveType : std::uint8_t {
  drtUnknown,
  drtRemovable,
  drtFixed,
  drtRemote,
  drtCDRom,
  drtRamDisk
};
using TDriveTypes = EnumSet<TDriveType>;

inline constexpr TDriveTypes AllDriveTypes{drtUnknown, drtRemovable, drtFixed,
                                           drtRemote,  drtCDRom,     drtRamDisk};

// The modifier keys held when files are dropped on the tree.
enum TShiftStateMember : std::uint8_t { ssShift, ssAlt, ssCtrl };
using TShiftState = EnumSet<TShiftStateMember>;

// The member that stands for a drive kind; nothing for a kind without one.
constexpr std::optional<TDriveType> DriveTypeOfKind(platform::DriveKind kind) {
  switch (kind) {
    case platform::DriveUnknown:
      return drtUnknown;
    case platform::DriveRemovable:
      return drtRemovable;
    case platform::DriveFixed:
      return drtFixed;
    case platform::DriveRemote:
      return drtRemote;
    case platform::DriveCdRom:
      return drtCDRom;
    case platform::DriveRamDisk:
      return drtRamDisk;
    default:
      return std::nullopt;
  }
}

}  // namespace dirtree
