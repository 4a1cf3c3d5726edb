/*
 * Takes a DOS path apart into a drive letter and cleaned components, and cuts the mask off a find
 * pattern. Both work on the text alone and ask no file system, so ".." drops the component before
 * it whatever that is on disk. Components stay in their DOS spelling; mapping one to a Unix name
 * here serves to reject names that cannot be mapped or are too long.
 */
#include "platform/linux/DosPath.h"

#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {
namespace {

constexpr std::size_t MaximumNameBytes = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::optional<DosPath> ParseDosPath(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') {
    return std::nullopt;
  }
  const char letter = path[0];
  DosPath result;
  if (letter >= 'a' && letter <= 'z') {
    result.letter = static_cast<char>(letter - 'a' + 'A');
  } else if (letter >= 'A' && letter <= 'Z') {
    result.letter = letter;
  } else {
    return std::nullopt;
  }
  // Scanning starts right behind the colon, so "C:Temp" gives the same components as "C:\Temp".
  std::size_t position = 2;
  while (position < path.size()) {
    while (position < path.size() && IsSeparator(path[position])) {
      ++position;
    }
    std::size_t end = position;
    while (end < path.size() && !IsSeparator(path[end])) {
      ++end;
    }
    if (end == position) {
      break;
    }
    std::string component = path.substr(position, end - position);
    position = end;
    if (component == ".") {
      continue;
    }
    if (component == "..") {
      if (!result.components.empty()) {
        result.components.pop_back();
      }
      continue;
    }
    if (IsPlainName(component)) {
      if (component.size() > MaximumNameBytes) {
        return std::nullopt;
      }
    } else if (const auto unixName = DosNameToUnix(component);
               !unixName || unixName->size() > MaximumNameBytes) {
      return std::nullopt;
    }
    result.components.push_back(std::move(component));
  }
  return result;
}

std::optional<std::string> FolderOfFindPattern(const std::string& pattern) {
  for (const std::string mask : {"\\*.*", "\\*"}) {
    if (pattern.size() >= mask.size() &&
        pattern.compare(pattern.size() - mask.size(), mask.size(), mask) == 0) {
      // The added 1 keeps the backslash: "C:\Temp\*.*" has 11 characters and the mask 4, so the
      // first 8, "C:\Temp\", remain.
      return pattern.substr(0, pattern.size() - mask.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace platform::linux_fs
