#pragma once

#include <string>
#include <string_view>

namespace platform::linux_fs {

// Escapes the bytes of a Unix path as a URI path does: letters, digits, "-_.!~*'()" and "/" stay,
// every other byte becomes "%XX" (upper-case hexadecimal).
std::string PercentEncodePath(std::string_view path);

}  // namespace platform::linux_fs
