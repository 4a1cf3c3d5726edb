#pragma once

#include <string_view>

namespace core {

// True when the file name matches the filter pattern. "?" stands for any one character and "*"
// for a run of characters; everything else compares exactly (callers lower-case both texts).
// Both are UTF-8 and compared character by character, so "?" stands for one "é", never for one of
// its bytes.
//
// The matcher is the program's own, not a shell glob: a "*" at the start of the pattern takes at
// least one character, the text after a "*" is matched within the part of the name after its
// last ".", and a mismatch returns to the most recent such "*" only. So "*.db" finds the last
// extension, "*cache.db" does not match "cache.db" and "*.d?" does not match "cache.db".
bool MatchWildcard(std::string_view name, std::string_view pattern);

}  // namespace core
