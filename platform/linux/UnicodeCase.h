#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_fs {

// Unicode's simple case mappings, one character at a time, as Windows maps case: "ß" stays "ß"
// rather than becoming "SS". Read from the C library's C.UTF-8 tables, whatever the user's locale;
// where those are missing, only ASCII letters change.
char32_t SimpleUpper(char32_t character);
char32_t SimpleLower(char32_t character);
// The character both sides of a case-insensitive comparison are brought to ("ς", "σ" and "Σ" all
// fold to "σ").
char32_t SimpleFold(char32_t character);

// The text with every character mapped; nothing when it is not well-formed UTF-8.
std::optional<std::string> MapEachCharacter(std::string_view text, char32_t (*map)(char32_t));

// Text upper- or lower-cased one character at a time; in text that is not well-formed UTF-8 only
// the ASCII letters change, every other byte is kept.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

}  // namespace platform::linux_fs
