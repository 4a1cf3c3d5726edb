#pragma once

#include <string>
#include <string_view>

namespace platform {

// How names and paths are drawn on screen, so that a name can neither hide a character nor
// reorder what follows it. Only what is shown changes: the path the program works with, and what
// it stores, stay as they are.

// The name with each character that draws nothing or steers the text's direction (control and
// format characters, line and paragraph separators) shown as "‹U+202E›", and each private-use
// stand-in of the platform's name mapping (U+F000 plus the character or byte it replaces) shown
// as what it stands for: "‹:›", "‹?›", "‹0x01›" for a control character, "‹0xFF›" for a byte that
// is not UTF-8. Bytes that are not UTF-8 in the name itself are shown the same way.
std::string VisibleName(std::string_view name);

// A DOS path with each name between its backslashes made visible. When the path holds right-to-left
// text, each name is also wrapped in Unicode isolates (FSI, PDI), so that its direction stays
// inside it instead of carrying the backslashes and the other names along; a path with no
// right-to-left text cannot reorder and is shown unchanged. A Unix path is shown the same way
// with '/' as its separator.
std::string DisplayPath(std::string_view path, char separator = '\\');

// True for a code point of a right-to-left script block (Hebrew, Arabic, Syriac, Thaana, N'Ko and
// their neighbours, and their presentation forms).
bool IsRightToLeft(char32_t code);

// True for a code point that VisibleName replaces by its number.
bool IsInvisibleControl(char32_t code);

}  // namespace platform
