#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_fs {

// A Unix name may hold bytes that a DOS name cannot: the characters \ : * ? " < > |, control
// characters and bytes that are not UTF-8. Such a name is shown through a reversible mapping
// into the private-use range: a forbidden ASCII character c becomes U+F000 + c, and each byte b
// that is not part of valid UTF-8 becomes U+F000 + b. A name that already holds a character of
// U+F000..U+F0FF has that character's bytes mapped one by one too, so no two Unix names ever
// share a DOS name.
std::string UnixNameToDos(const std::string& unixName);

// The inverse mapping; nothing for a DOS name that no Unix name maps to.
std::optional<std::string> DosNameToUnix(const std::string& dosName);

// True when the name is ASCII and needs no mapping in either direction (the common case, checked
// quickly).
bool IsPlainName(std::string_view name);

// True when UnixNameToDos changes the name.
bool NeedsMapping(std::string_view unixName);

}  // namespace platform::linux_fs
