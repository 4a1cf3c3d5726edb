#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text of DOS paths ("C:\Data\"), taken apart and put together without asking any disk.
namespace platform {

// True for an ASCII letter in either case.
constexpr bool IsDriveLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// The index of a drive letter in either case, 'A' being 0; nothing for any other character.
std::optional<std::size_t> DriveLetterIndex(char letter);

// The root of a drive: the letter, a colon and a backslash.
std::string DriveRootOf(char letter);

// "X:" in front, whatever X is: a character that is no letter is then an invalid drive rather
// than part of a Unix name.
bool HasDriveColon(std::string_view path);

// "X:" or "X:\" with X a letter.
bool IsDriveRoot(std::string_view path);

// The path with its drive letter in upper case ("c:\Data\" gives "C:\Data\"); the names
// after it keep their case.
std::string WithUpperDriveLetter(std::string path);

// Appends a backslash unless the text is empty or already ends with one.
std::string AppendBackslash(std::string path);

// Removes one trailing backslash, if there is one.
std::string DropLastBackslash(std::string path);

// Removes every trailing backslash.
std::string StripTrailingBackslashes(std::string_view path);

std::size_t CountBackslashes(std::string_view text);

// The path up to and including its n-th backslash; the whole path when it has fewer.
std::string PathPrefix(const std::string& path, std::size_t count);

// The last component of a path, a trailing backslash ignored ("C:\A\Bc\" gives "Bc").
std::string LastComponent(const std::string& path);

}  // namespace platform
