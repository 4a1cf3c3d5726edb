#include "dirtree/PathText.h"

#include <algorithm>

#include "platform/TextTools.h"

namespace dirtree {

std::optional<std::size_t> DriveLetterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') {
    return static_cast<std::size_t>(letter - 'a');
  }
  if (letter >= 'A' && letter <= 'Z') {
    return static_cast<std::size_t>(letter - 'A');
  }
  return std::nullopt;
}

std::string DriveRootOf(char letter) {
  return {letter, ':', '\\'};
}

std::string WithUpperDriveLetter(std::string path) {
  if (path.size() >= 2 && path[1] == ':') {
    path[0] = platform::AsciiUpper(path[0]);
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

std::size_t CountBackslashes(const std::string& text) {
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

}  // namespace dirtree
