// The matcher on any name and pattern: it never reads past either text, and a name without
// wildcard characters always matches itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t separator = input.find('\0');
  if (separator == std::string_view::npos) {
    return 0;
  }
  const std::string_view name = input.substr(0, separator);
  const std::string_view pattern = input.substr(separator + 1);
  if (name.empty() || pattern.empty() || pattern.find('\0') != std::string_view::npos) {
    return 0;
  }
  core::MatchWildcard(name, pattern);
  if (name.find_first_of("?*") == std::string_view::npos && !core::MatchWildcard(name, name)) {
    std::abort();
  }
  return 0;
}
