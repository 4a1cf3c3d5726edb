/*
 * Changes environment variables through one helper and, on destruction, puts the earlier values
 * back, last saved first.
 */
#include "tests/support/ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace test_support {
namespace {

void Assign(const std::string& name, const char* value) {
  value != nullptr ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
  // The C library reads TZ again only when told.
  if (name == "TZ") {
    ::tzset();
  }
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const std::string& name, const char* value) {
  Set(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
    Assign(saved->first, saved->second ? saved->second->c_str() : nullptr);
  }
}

void ScopedEnvironment::Set(const std::string& name, const char* value) {
  const bool saved = std::any_of(m_saved.begin(), m_saved.end(),
                                 [&](const auto& entry) { return entry.first == name; });
  // Only the first change of a name is saved: after Set("TZ", "UTC") and Set("TZ", nullptr), the
  // one entry still holds the value from before both.
  if (!saved) {
    const char* earlier = std::getenv(name.c_str());
    // Copied before Assign runs, since setenv may overwrite the string getenv points to.
    m_saved.emplace_back(name,
                         earlier != nullptr ? std::optional<std::string>(earlier) : std::nullopt);
  }
  Assign(name, value);
}

}  // namespace test_support
