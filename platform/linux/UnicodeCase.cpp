/*
 * Maps case one code point at a time: ASCII through the ASCII helpers, the rest through the C
 * library's wide-character functions with a locale object of their own, so that the process's
 * locale is neither consulted nor changed. UpperCase and LowerCase share MapCase, which hands
 * non-ASCII text to MapEachCharacter and falls back to mapping bytes.
 */
#include "platform/linux/UnicodeCase.h"

#include <locale.h>
#include <wctype.h>

#include "platform/TextEncoding.h"
#include "platform/TextTools.h"

namespace platform::linux_fs {
namespace {

// Made once and never freed: the tables serve every call for the life of the process.
locale_t UnicodeTables() {
  // A failed newlocale is remembered as well, as a null locale; the callers test for it and return
  // the character unchanged, because towupper_l and towlower_l need a valid one.
  static const locale_t tables = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return tables;
}

}  // namespace

char32_t SimpleUpper(char32_t character) {
  if (character < 0x80) {
    return static_cast<unsigned char>(AsciiUpper(static_cast<char>(character)));
  }
  const locale_t tables = UnicodeTables();
  return tables == locale_t{} ? character : static_cast<char32_t>(::towupper_l(character, tables));
}

char32_t SimpleLower(char32_t character) {
  if (character < 0x80) {
    return static_cast<unsigned char>(AsciiLower(static_cast<char>(character)));
  }
  const locale_t tables = UnicodeTables();
  return tables == locale_t{} ? character : static_cast<char32_t>(::towlower_l(character, tables));
}

char32_t SimpleFold(char32_t character) {
  // The dotted and dotless i of Turkish fold to themselves: through the upper case they would meet
  // "i" and "I".
  constexpr char32_t CapitalIWithDot = 0x130;
  constexpr char32_t DotlessI = 0x131;
  if (character == CapitalIWithDot || character == DotlessI) {
    return character;
  }
  // The way through the upper case joins letters that share one: "ς" goes up to "Σ" and down to
  // "σ". Lower-casing alone would leave "ς" different from "σ".
  return SimpleLower(SimpleUpper(character));
}

std::optional<std::string> MapEachCharacter(std::string_view text, char32_t (*map)(char32_t)) {
  std::string mapped;
  mapped.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    char32_t character = 0;
    const std::size_t length = Utf8SequenceAt(text, position, character);
    // A length of 0 marks ill-formed text. Going on would leave the position where it is and loop
    // forever.
    if (length == 0) {
      return std::nullopt;
    }
    AppendUtf8(mapped, map(character));
    position += length;
  }
  return mapped;
}

namespace {

std::string MapCase(std::string_view text, char32_t (*map)(char32_t), char (*mapAscii)(char)) {
  if (!IsAscii(text)) {
    // Ill-formed text drops what was mapped so far and starts again below, byte by byte.
    if (auto mapped = MapEachCharacter(text, map)) {
      return std::move(*mapped);
    }
  }
  std::string mapped(text);
  for (char& character : mapped) {
    character = mapAscii(character);
  }
  return mapped;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  return MapCase(text, SimpleUpper, AsciiUpper);
}

std::string LowerCase(std::string_view text) {
  return MapCase(text, SimpleLower, AsciiLower);
}

}  // namespace platform::linux_fs
