#pragma once

#include <string>

namespace test_support {

// Names compared as Windows compares them on NTFS: each character upper-cased on its own (one
// character to one character, so "ß" stays "ß"), then the UTF-16 code units compared ordinally.
int CompareUpperCased(const std::string& left, const std::string& right);

// Names equal regardless of case as the Linux layer matches them, by Unicode case folding, which
// is not upper-casing: the Kelvin sign is "k", the dotless "ı" is not "I".
bool SameNameIgnoringCase(const std::string& left, const std::string& right);

// The order in which NTFS lists a folder: upper-cased names first, exact bytes to break ties.
bool PrecedesInNtfsOrder(const std::string& left, const std::string& right);

}  // namespace test_support
