#pragma once

namespace platform {

// An ASCII character that a DOS name never holds as such; the platform shows it as U+F000 plus
// its code.
constexpr bool IsForbiddenInDosName(char32_t character) {
  switch (character) {
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return character < 0x20 || character == 0x7F;
  }
}

}  // namespace platform
