#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::linux_fs {

// A DOS path taken apart: its drive letter (upper case) and its components, with "." dropped and
// ".." applied; ".." at the root stays at the root, as Windows does.
struct DosPath {
  char letter = 0;
  std::vector<std::string> components;
};

// Nothing for an empty path, a path without "X:" in front, or a component longer than a file
// system allows (255 bytes once mapped to its Unix name).
std::optional<DosPath> ParseDosPath(const std::string& path);

// Splits a find pattern "X:\folder\*.*" (or "\*") into its folder; nothing for any other mask.
std::optional<std::string> FolderOfFindPattern(const std::string& pattern);

}  // namespace platform::linux_fs
