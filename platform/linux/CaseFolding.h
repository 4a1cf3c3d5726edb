#pragma once

#include <string>

namespace platform::linux_fs {

// Case-insensitive equality of two UTF-8 names, with full Unicode case folding.
bool EqualIgnoringCase(const std::string& left, const std::string& right);

// The name upper-cased, the key by which NTFS orders a folder.
std::string UpperCaseKey(const std::string& name);

// The upper-cased name with its bytes arranged so that two keys compared byte by byte are in the
// order NTFS gives, which compares UTF-16 code units: there a character beyond U+FFFF (a surrogate
// pair) comes before U+E000..U+FFFF (the private-use characters that stand for ":" and its
// kind), where in UTF-8 it comes after.
std::string NtfsSortKey(const std::string& name);

}  // namespace platform::linux_fs
