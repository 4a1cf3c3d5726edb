#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/IniFile.h"

namespace core {

// Maps a DOS path to the Unix path of the same file; nothing when no drive holds it. The file
// itself need not exist yet (the options file is created at the first close).
using DosToUnixPath = std::function<std::optional<std::string>(const std::string& dosPath)>;

// The INI file at a DOS path built from ProgramFolder. Its errors name that DOS path; a path that
// no drive holds reads as empty and cannot be written.
platform::TIniFile OpenIniFile(const std::string& dosPath, const DosToUnixPath& toUnixPath);

}  // namespace core
