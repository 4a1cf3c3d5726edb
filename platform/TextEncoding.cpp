/*
 * Checks bytes for ASCII and well-formed UTF-8, and converts between UTF-8, code points,
 * Windows-1252 and UTF-16. Utf8SequenceAt holds the rules of well-formedness; validation and
 * decoding both step through the bytes with it and differ in what they do when it returns 0: the
 * first stops, the second escapes one byte and goes on. The converters to UTF-8 build their
 * non-ASCII output with AppendUtf8, which checks nothing, so they must hand it valid code points.
 * No state is kept between calls.
 */
#include "platform/TextEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
// Only bytes from 0x80 up fail to decode, so the escapes lie in U+DC80 to U+DCFF.
constexpr char32_t EscapedByteBase = 0xDC00;

// Windows-1252 bytes 0x80 to 0x9F; the undefined ones keep their own value.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool IsAscii(std::string_view bytes) {
  std::uint64_t bits = 0;
  std::size_t index = 0;
  for (; index + 8 <= bytes.size(); index += 8) {
    std::uint64_t word;
    // Copied because the text may start at any address, where reading a 64-bit value directly
    // would be undefined.
    std::memcpy(&word, bytes.data() + index, sizeof word);
    bits |= word;
  }
  for (; index < bytes.size(); ++index) {
    bits |= static_cast<unsigned char>(bytes[index]);
  }
  // The mask keeps the top bit of each byte, so byte order does not matter; the tail bytes were
  // gathered in the lowest one. Empty text counts as ASCII.
  return (bits & 0x8080808080808080u) == 0;
}

// The position must lie inside the text. After a 0, codePoint may hold a partial value.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t position, char32_t& codePoint) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
  const unsigned char lead = byte(position);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length;
  char32_t minimum;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points past
  // U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    minimum = 0x80;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    minimum = 0x800;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    minimum = 0x10000;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() - position < length) {
    return 0;
  }
  for (std::size_t index = 1; index < length; ++index) {
    const unsigned char continuation = byte(position + index);
    if ((continuation & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (continuation & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // The lead byte alone cannot rule these out: E0 80 80 gives 0, below 0x800, and F4 90 80 80
  // gives 0x110000.
  if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) {
    return 0;
  }
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t position = 0;
  char32_t codePoint;
  while (position < bytes.size()) {
    const std::size_t length = Utf8SequenceAt(bytes, position, codePoint);
    if (length == 0) {
      return false;
    }
    position += length;
  }
  return true;
}

void DecodeUtf8(std::string_view bytes, std::u32string& codePoints) {
  codePoints.clear();
  std::size_t position = 0;
  char32_t codePoint;
  while (position < bytes.size()) {
    const std::size_t length = Utf8SequenceAt(bytes, position, codePoint);
    if (length == 0) {
      codePoints.push_back(EscapedByteBase + static_cast<unsigned char>(bytes[position]));
      // Only one byte is skipped, so the next is tried as a start itself: E2 82 41 becomes U+DCE2,
      // U+DC82 and "A".
      ++position;
    } else {
      codePoints.push_back(codePoint);
      position += length;
    }
  }
}

// A surrogate passed here, such as an escape from DecodeUtf8, comes out as three bytes that
// Utf8SequenceAt rejects.
void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80) {
      text += byte;
    } else if (value < 0xA0) {
      AppendUtf8(text, Windows1252High[value - 0x80]);
    } else {
      // From 0xA0 up the byte is its own code point: 0xE9 becomes C3 A9.
      AppendUtf8(text, value);
    }
  }
  return text;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  const auto unitAt = [&](std::size_t index) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[index]);
    const auto second = static_cast<unsigned char>(bytes[index + 1]);
    return bigEndian ? (first << 8) | second : (second << 8) | first;
  };
  std::string text;
  std::size_t index = 0;
  while (index + 1 < bytes.size()) {
    const char32_t unit = unitAt(index);
    index += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < bytes.size()) {
      const char32_t low = unitAt(index);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        index += 2;
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. When the
        // second unit is no low surrogate, the index stays on it and the next round reads it by
        // itself.
        AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    AppendUtf8(text, surrogate ? ReplacementCharacter : unit);
  }
  if (index < bytes.size()) {
    AppendUtf8(text, ReplacementCharacter);
  }
  return text;
}

}  // namespace platform
