#pragma once

#include <string_view>

namespace platform {

// The text without the blanks that begin and end it: every byte up to 32 (spaces and control
// characters), or only the given ones.
std::string_view Trim(std::string_view text);
std::string_view Trim(std::string_view text, std::string_view blanks);

}  // namespace platform
