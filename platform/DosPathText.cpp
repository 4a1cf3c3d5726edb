#include "platform/DosPathText.h"

#include <algorithm>

#include "platform/TextTools.h"

namespace platform {

std::optional<std::size_t> DriveLetterIndex(char letter) {
  if (!IsDriveLetter(letter)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(AsciiUpper(letter) - 'A');
}

std::string DriveRootOf(char letter) {
  return {letter, ':', '\\'};
}

bool HasDriveColon(std::string_view path) {
  return path.size() >= 2 && path[1] == ':';
}

bool IsDriveRoot(std::string_view path) {
  return (path.size() == 2 || (path.size() == 3 && path[2] == '\\')) && IsDriveLetter(path[0]) &&
         path[1] == ':';
}

std::string WithUpperDriveLetter(std::string path) {
  if (HasDriveColon(path)) {
    path[0] = AsciiUpper(path[0]);
  }
  return path;
}

std::string AppendBackslash(std::string path) {
  if (!path.empty() && path.back() != '\\') {
    path += '\\';
  }
  return path;
}

std::string DropLastBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

std::string StripTrailingBackslashes(std::string_view path) {
  while (!path.empty() && path.back() == '\\') {
    path.remove_suffix(1);
  }
  return std::string(path);
}

std::size_t CountBackslashes(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\\'));
}

std::string PathPrefix(const std::string& path, std::size_t count) {
  std::size_t found = 0;
  for (std::size_t index = 0; index < path.size(); ++index) {
    if (path[index] == '\\' && ++found == count) {
      return path.substr(0, index + 1);
    }
  }
  return path;
}

std::string LastComponent(const std::string& path) {
  const std::string trimmed = DropLastBackslash(path);
  const auto backslash = trimmed.rfind('\\');
  return backslash == std::string::npos ? trimmed : trimmed.substr(backslash + 1);
}

}  // namespace platform
