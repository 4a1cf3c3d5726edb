#pragma once

#include <string>

#include "platform/IniFile.h"
#include "platform/PathMapping.h"

namespace core {

// The INI file at a DOS path built from ProgramFolder, found through `toUnixPath` (the file itself
// need not exist yet: the options file is created at the first close). Its errors name that DOS
// path; a path that no drive holds reads as empty and cannot be written.
platform::TIniFile OpenIniFile(const std::string& dosPath, const platform::PathMapping& toUnixPath);

}  // namespace core
