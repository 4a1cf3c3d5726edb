/*
 * Keeps registry values in a flat list that is searched from the front. Reading and writing both
 * find their entry through IndexOf, so they agree on which value a root, key path and name stand
 * for.
 */
#include "tests/support/FakeRegistry.h"

#include "tests/support/DosNames.h"

namespace test_support {

// The default stands in only for a missing value; a stored 0 comes back as 0.
std::int32_t FakeRegistry::ReadInteger(platform::RegistryRoot root, const std::string& keyPath,
                                       const std::string& valueName, std::int32_t defaultValue) {
  return Value(root, keyPath, valueName).value_or(defaultValue);
}

bool FakeRegistry::WriteInteger(platform::RegistryRoot root, const std::string& keyPath,
                                const std::string& valueName, std::int32_t value) {
  // Counted before the failure check, since a refused write returns early and would otherwise be
  // missed.
  ++m_writeCount;
  if (m_writesFail) {
    return false;
  }
  SetValue(root, keyPath, valueName, value);
  return true;
}

void FakeRegistry::SetValue(platform::RegistryRoot root, const std::string& keyPath,
                            const std::string& valueName, std::int32_t value) {
  const std::size_t index = IndexOf(root, keyPath, valueName);
  // A match is overwritten in place and keeps the spelling it was first stored with; appending
  // only without a match keeps each value in the list once.
  if (index < m_values.size()) {
    m_values[index].value = value;
  } else {
    m_values.push_back({root, keyPath, valueName, value});
  }
}

std::optional<std::int32_t> FakeRegistry::Value(platform::RegistryRoot root,
                                                const std::string& keyPath,
                                                const std::string& valueName) const {
  const std::size_t index = IndexOf(root, keyPath, valueName);
  return index < m_values.size() ? std::optional<std::int32_t>(m_values[index].value)
                                 : std::nullopt;
}

std::size_t FakeRegistry::IndexOf(platform::RegistryRoot root, const std::string& keyPath,
                                  const std::string& valueName) const {
  std::size_t index = 0;
  // The bound is tested first, so that an empty list or a search without a match never reads past
  // the end.
  while (index < m_values.size() &&
         !(m_values[index].root == root && SameNameIgnoringCase(m_values[index].keyPath, keyPath) &&
           SameNameIgnoringCase(m_values[index].valueName, valueName))) {
    ++index;
  }
  return index;
}

}  // namespace test_support
