#pragma once

#include <string_view>

namespace platform {

// The text without the blanks that begin and end it: every byte up to 32 (spaces and control
// characters), or only the given ones.
std::string_view Trim(std::string_view text);
std::string_view Trim(std::string_view text, std::string_view blanks);

// The letter in upper case when it is an ASCII letter; any other byte as it is.
constexpr char AsciiUpper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                              : character;
}

// The letter in lower case when it is an ASCII letter; any other byte as it is.
constexpr char AsciiLower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                              : character;
}

}  // namespace platform
