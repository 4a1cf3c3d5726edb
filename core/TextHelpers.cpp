#include "core/TextHelpers.h"

#include <array>
#include <charconv>

#include "platform/Locale.h"

namespace core {

std::string ExtractFilterPattern(std::string_view entry) {
  const std::size_t open = entry.find('(');
  if (open == std::string_view::npos) {
    return {};
  }
  const std::size_t close = entry.find(')', open + 1);
  if (close == std::string_view::npos) {
    return {};
  }
  return std::string(entry.substr(open + 1, close - open - 1));
}

std::string PluralS(std::string_view word, std::int64_t count) {
  std::string result(word);
  if (!result.empty() && count > 1) {
    result += 's';
  }
  return result;
}

std::string FormatByteCount(std::int64_t count, platform::Locale& locale) {
  if (count <= 0) {
    return "0 octet";
  }
  std::array<char, 20> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), count).ptr;
  const std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
  const std::string separator = locale.ThousandsSeparator();
  std::string result;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (index > 0 && (text.size() - index) % 3 == 0) {
      result += separator;
    }
    result += text[index];
  }
  return result + PluralS(" octet", count);
}

}  // namespace core
