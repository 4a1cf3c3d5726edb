#pragma once

#include <string>

namespace platform::linux_fs {

// Writes the whole text, resuming after a partial write or a signal; false when the system
// refuses the rest.
bool WriteAll(int descriptor, const std::string& text);

}  // namespace platform::linux_fs
