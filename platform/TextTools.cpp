/*
 * Both overloads narrow a view without copying, so the result points into the caller's text and
 * must not outlive it.
 */
#include "platform/TextTools.h"

namespace platform {

std::string_view Trim(std::string_view text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and count as
  // blanks.
  const auto isBlank = [](char character) { return static_cast<unsigned char>(character) <= 32; };
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  // Nothing but blanks, or empty: substr would throw on npos.
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace platform
