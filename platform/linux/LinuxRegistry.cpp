/*
 * Hands each read the caller's own default and answers each write with false; nothing is kept, so
 * a written value is never read back.
 */
#include "platform/linux/LinuxRegistry.h"

namespace platform::linux_fs {

std::int32_t LinuxRegistry::ReadInteger(RegistryRoot, const std::string&, const std::string&,
                                        std::int32_t defaultValue) {
  return defaultValue;
}

bool LinuxRegistry::WriteInteger(RegistryRoot, const std::string&, const std::string&,
                                 std::int32_t) {
  return false;
}

}  // namespace platform::linux_fs
