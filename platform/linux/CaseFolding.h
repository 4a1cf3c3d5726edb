#pragma once

#include <string>

namespace platform::linux_fs {

// Case-insensitive equality of two UTF-8 names, with full Unicode case folding.
bool EqualIgnoringCase(const std::string& left, const std::string& right);

// The name upper-cased, the key by which NTFS orders a folder.
std::string UpperCaseKey(const std::string& name);

}  // namespace platform::linux_fs
