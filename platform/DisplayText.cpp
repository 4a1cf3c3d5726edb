#include "platform/DisplayText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "platform/TextEncoding.h"

namespace platform {
namespace {

// The platform's name mapping puts each character or byte that a DOS name cannot hold at U+F000
// plus its value.
constexpr char32_t MappedBase = 0xF000;
constexpr char32_t MappedLast = 0xF0FF;

constexpr char OpenMark[] = "‹";
constexpr char CloseMark[] = "›";
constexpr char32_t FirstStrongIsolate = 0x2068;
constexpr char32_t PopDirectionalIsolate = 0x2069;

struct Range {
  char32_t first;
  char32_t last;
};

// The format characters (general category Cf) of Unicode 15.
constexpr std::array FormatCharacters{
    Range{0x00AD, 0x00AD},   Range{0x0600, 0x0605},   Range{0x061C, 0x061C},
    Range{0x06DD, 0x06DD},   Range{0x070F, 0x070F},   Range{0x0890, 0x0891},
    Range{0x08E2, 0x08E2},   Range{0x180E, 0x180E},   Range{0x200B, 0x200F},
    Range{0x202A, 0x202E},   Range{0x2060, 0x2064},   Range{0x2066, 0x206F},
    Range{0xFEFF, 0xFEFF},   Range{0xFFF9, 0xFFFB},   Range{0x110BD, 0x110BD},
    Range{0x110CD, 0x110CD}, Range{0x13430, 0x1343F}, Range{0x1BCA0, 0x1BCA3},
    Range{0x1D173, 0x1D17A}, Range{0xE0001, 0xE0001}, Range{0xE0020, 0xE007F},
};

constexpr std::array RightToLeftBlocks{
    Range{0x0590, 0x08FF},   Range{0xFB1D, 0xFDFF},   Range{0xFE70, 0xFEFF},
    Range{0x10800, 0x10FFF}, Range{0x1E800, 0x1EFFF},
};

template <std::size_t Size>
bool InRanges(const std::array<Range, Size>& ranges, char32_t code) {
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), code,
                       [](char32_t value, const Range& range) { return value < range.first; });
  return after != ranges.begin() && code <= std::prev(after)->last;
}

void AppendHex(std::string& text, std::uint32_t value, int minimumDigits) {
  constexpr char Digits[] = "0123456789ABCDEF";
  int digits = minimumDigits;
  while (digits < 8 && (value >> (4 * digits)) != 0) {
    ++digits;
  }
  for (int digit = digits - 1; digit >= 0; --digit) {
    text += Digits[(value >> (4 * digit)) & 0xF];
  }
}

void AppendByte(std::string& text, unsigned char byte) {
  text += OpenMark;
  text += "0x";
  AppendHex(text, byte, 2);
  text += CloseMark;
}

void AppendVisible(std::string& text, std::string_view name) {
  for (std::size_t position = 0; position < name.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(name, position, code);
    if (length == 0) {
      AppendByte(text, static_cast<unsigned char>(name[position]));
      ++position;
      continue;
    }
    if (code >= MappedBase && code <= MappedLast) {
      const auto stood = static_cast<unsigned char>(code - MappedBase);
      if (stood > 0x20 && stood < 0x7F) {
        text += OpenMark;
        text += static_cast<char>(stood);
        text += CloseMark;
      } else {
        AppendByte(text, stood);
      }
    } else if (IsInvisibleControl(code)) {
      text += OpenMark;
      text += "U+";
      AppendHex(text, code, 4);
      text += CloseMark;
    } else {
      text.append(name, position, length);
    }
    position += length;
  }
}

// Names with nothing to show differently are by far the most common: they pass through unchanged.
bool IsPlainPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
  });
}

bool HoldsRightToLeft(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(text, position, code);
    // A control or format character is shown by its number, which has no direction.
    if (length != 0 && IsRightToLeft(code) && !IsInvisibleControl(code)) {
      return true;
    }
    position += std::max<std::size_t>(length, 1);
  }
  return false;
}

}  // namespace

bool IsRightToLeft(char32_t code) {
  return InRanges(RightToLeftBlocks, code);
}

bool IsInvisibleControl(char32_t code) {
  const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
  const bool separator = code == 0x2028 || code == 0x2029;
  return control || separator || InRanges(FormatCharacters, code);
}

std::string VisibleName(std::string_view name) {
  if (IsPlainPrintableAscii(name)) {
    return std::string(name);
  }
  std::string text;
  text.reserve(name.size() + 16);
  AppendVisible(text, name);
  return text;
}

std::string DisplayPath(std::string_view path, char separator) {
  if (IsPlainPrintableAscii(path)) {
    return std::string(path);
  }
  std::string shown;
  shown.reserve(path.size() + 16);
  if (!HoldsRightToLeft(path)) {
    AppendVisible(shown, path);
    return shown;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(separator, start), path.size());
    if (end > start) {
      AppendUtf8(shown, FirstStrongIsolate);
      AppendVisible(shown, path.substr(start, end - start));
      AppendUtf8(shown, PopDirectionalIsolate);
    }
    if (end < path.size()) {
      shown += separator;
    }
    start = end + 1;
  }
  return shown;
}

}  // namespace platform
