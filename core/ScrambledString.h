#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace core {

// The one mask every stored string is XOR-ed with. Its high bit set, no scrambled ASCII byte is
// printable, so the texts cannot be read from the binary.
inline constexpr std::uint8_t ScrambleMask = 0xB5;

// A short text stored scrambled: one length byte, then the scrambled bytes, padded with zeros up
// to the declared capacity. The record is built at compile time, so the plain text never reaches
// the binary; a text longer than the capacity does not compile.
template <std::size_t Capacity>
class ScrambledString {
  static_assert(Capacity == 4 || Capacity == 9 || Capacity == 15 || Capacity == 23 ||
                    Capacity == 39 || Capacity == 57,
                "stored strings have a capacity of 4, 9, 15, 23, 39 or 57 bytes");

 public:
  template <std::size_t Size>
  consteval explicit ScrambledString(const char (&text)[Size]) : m_record{} {
    static_assert(Size - 1 <= Capacity, "the text does not fit the declared capacity");
    m_record[0] = static_cast<std::uint8_t>(Size - 1);
    for (std::size_t index = 0; index + 1 < Size; ++index) {
      m_record[index + 1] =
          static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[index]) ^ ScrambleMask);
    }
  }

  const std::array<std::uint8_t, Capacity + 1>& Record() const { return m_record; }

 private:
  std::array<std::uint8_t, Capacity + 1> m_record;
};

// The plain text of a stored record: its first byte L, then L scrambled bytes (no more than the
// record holds).
std::string UnscrambleRecord(std::span<const std::uint8_t> record);

template <std::size_t Capacity>
std::string Unscramble(const ScrambledString<Capacity>& stored) {
  return UnscrambleRecord(stored.Record());
}

}  // namespace core
