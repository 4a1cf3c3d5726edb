#pragma once

#include <string>
#include <string_view>

namespace platform::linux_fs {

// Escapes the bytes of a Unix path as a URI path does: letters, digits, "-_.!~*'()" and "/" stay,
// every other byte becomes "%XX" (upper-case hexadecimal).
std::string PercentEncodePath(std::string_view path);

// Decodes the three-digit octal escapes with which the kernel's mount table and the exports files
// of nfs-utils write bytes inside a field ("\040" is a blank). Anything else stays as it is,
// including a backslash followed by what makes no byte ("\477").
std::string DecodeOctalEscapes(std::string_view field);

}  // namespace platform::linux_fs
