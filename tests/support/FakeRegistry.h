#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace test_support {

// The registry in memory. Key paths and value names are compared case-insensitively, as the
// registry compares them.
class FakeRegistry : public platform::Registry {
 public:
  // --- platform::Registry ---
  std::int32_t ReadInteger(platform::RegistryRoot root, const std::string& keyPath,
                           const std::string& valueName, std::int32_t defaultValue) override;
  bool WriteInteger(platform::RegistryRoot root, const std::string& keyPath,
                    const std::string& valueName, std::int32_t value) override;

  // Sets a value for a test, without counting a write.
  void SetValue(platform::RegistryRoot root, const std::string& keyPath,
                const std::string& valueName, std::int32_t value);
  std::optional<std::int32_t> Value(platform::RegistryRoot root, const std::string& keyPath,
                                    const std::string& valueName) const;

  // While set, every WriteInteger fails and changes nothing.
  void SetWritesFail(bool fail) { m_writesFail = fail; }
  // The number of WriteInteger calls, failed ones included.
  int WriteCount() const { return m_writeCount; }

 private:
  struct StoredValue {
    platform::RegistryRoot root;
    std::string keyPath;
    std::string valueName;
    std::int32_t value = 0;
  };

  // The index of the value in m_values; m_values.size() when there is none.
  std::size_t IndexOf(platform::RegistryRoot root, const std::string& keyPath,
                      const std::string& valueName) const;

  std::vector<StoredValue> m_values;
  bool m_writesFail = false;
  int m_writeCount = 0;
};

}  // namespace test_support
