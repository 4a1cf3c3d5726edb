#include "core/ScrambledString.h"

#include <algorithm>

namespace core {

// Kept out of line: inlined, the compiler could fold a stored constant back into its plain text.
std::string UnscrambleRecord(std::span<const std::uint8_t> record) {
  if (record.empty()) {
    return {};
  }
  const std::size_t length = std::min<std::size_t>(record[0], record.size() - 1);
  std::string text(length, '\0');
  for (std::size_t index = 0; index < length; ++index) {
    text[index] = static_cast<char>(record[index + 1] ^ ScrambleMask);
  }
  return text;
}

}  // namespace core
