#include "core/Wildcard.h"

#include <cstdint>
#include <string>

#include "platform/TextEncoding.h"

namespace core {
namespace {

// Follows the last character of every text; equal to no character.
constexpr char32_t EndMarker = 0xFFFFFFFF;
constexpr std::size_t NoPosition = static_cast<std::size_t>(-1);

// A text read one character at a time, with the end marker after its last character. Names are
// short: bounds checks cost less than copying into a terminated buffer.
template <typename Character>
class Characters {
 public:
  Characters(const Character* data, std::size_t size) : m_data(data), m_size(size) {}

  char32_t operator[](std::size_t index) const {
    return index < m_size ? static_cast<char32_t>(m_data[index]) : EndMarker;
  }

  // The position of the last ".", or NoPosition.
  std::size_t LastDot() const {
    for (std::size_t index = m_size; index > 0; --index) {
      if (m_data[index - 1] == '.') {
        return index - 1;
      }
    }
    return NoPosition;
  }

 private:
  const Character* m_data;
  std::size_t m_size;
};

template <typename Text>
bool Match(const Text& name, const Text& pattern) {
  const std::size_t lastDot = name.LastDot();
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = NoPosition;
  while (name[n] != EndMarker) {
    const char32_t c = pattern[p];
    if (c != '?' && c != '*' && c != name[n]) {
      break;
    }
    if (c == '*') {
      while (pattern[p + 1] == '*') {
        ++p;
      }
      // While the cursor rests on a star, a pass only advances the name: the anchor test fails
      // until the name cursor reaches the last ".", so the passes before it are skipped at once.
      n = lastDot != NoPosition && lastDot > n + 1 ? lastDot : n + 1;
    } else {
      ++p;
      ++n;
    }
    // The star is anchored here only when nothing after this name position holds a ".".
    const bool noDotAfter = lastDot == NoPosition || lastDot <= n;
    if (pattern[p] == '*' && pattern[p + 1] == name[n] && noDotAfter) {
      star = p;
      ++p;
    }
    // A "?" never equals a character of a name here: it sends the matcher back to the star.
    const bool mismatch = pattern[p] == '?' || pattern[p] != name[n];
    if (star != NoPosition && mismatch && pattern[p] != '*') {
      p = star;
      if (pattern[p + 1] == name[n]) {
        ++p;
      } else {
        star = NoPosition;
      }
    }
  }
  return name[n] == EndMarker && pattern[p] == EndMarker;
}

}  // namespace

bool MatchWildcard(std::string_view name, std::string_view pattern) {
  const bool asciiName = platform::IsAscii(name);
  const bool asciiPattern = platform::IsAscii(pattern);
  if (asciiName && asciiPattern) {
    return Match(
        Characters(reinterpret_cast<const unsigned char*>(name.data()), name.size()),
        Characters(reinterpret_cast<const unsigned char*>(pattern.data()), pattern.size()));
  }
  // Every character of the pattern but "?" and "*" must meet an equal one in the name, so a
  // pattern holding a non-ASCII character never matches an ASCII name.
  if (asciiName) {
    return false;
  }
  // A search matches every name of a tree against one pattern: the pattern is decoded once, and
  // the buffers are kept between calls.
  thread_local std::string decodedPattern;
  thread_local std::u32string patternCodes;
  thread_local std::u32string nameCodes;
  if (decodedPattern != pattern) {
    decodedPattern = pattern;
    platform::DecodeUtf8(pattern, patternCodes);
  }
  platform::DecodeUtf8(name, nameCodes);
  return Match(Characters(nameCodes.data(), nameCodes.size()),
               Characters(patternCodes.data(), patternCodes.size()));
}

}  // namespace core
