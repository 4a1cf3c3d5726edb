#include "core/IniFiles.h"

namespace core {

platform::TIniFile OpenIniFile(const std::string& dosPath,
                               const platform::PathMapping& toUnixPath) {
  return platform::TIniFile(toUnixPath(dosPath).value_or(std::string()), dosPath);
}

}  // namespace core
