#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

class Registry {
 public:
  virtual ~Registry();

  // The value read as a 32-bit integer, or the default on any failure.
  virtual std::int32_t ReadInteger(RegistryRoot root, const std::string& keyPath,
                                   const std::string& valueName, std::int32_t defaultValue) = 0;

  // Creates the key when it is missing; true once the value is written.
  virtual bool WriteInteger(RegistryRoot root, const std::string& keyPath,
                            const std::string& valueName, std::int32_t value) = 0;
};

}  // namespace platform
