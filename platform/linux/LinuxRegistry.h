#pragma once

#include <cstdint>
#include <string>

#include "platform/Registry.h"

namespace platform::linux_fs {

// Linux has no registry: every read gives the default and every write fails.
class LinuxRegistry final : public platform::Registry {
 public:
  std::int32_t ReadInteger(RegistryRoot root, const std::string& keyPath,
                           const std::string& valueName, std::int32_t defaultValue) override;
  bool WriteInteger(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                    std::int32_t value) override;
};

}  // namespace platform::linux_fs
