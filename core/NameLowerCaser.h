#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Locale;
}

namespace core {

// Lower-cases file names in the user's locale, quickly enough to be done for every name of a
// tree. The locale maps case one character at a time, as Windows does, so each character's lower
// case is asked of it once and remembered; a name is then lower-cased without a call to the
// locale. A name that is not valid UTF-8 is handed to the locale whole.
class NameLowerCaser {
 public:
  explicit NameLowerCaser(platform::Locale& locale);

  // The lower-cased name, valid until the next call.
  const std::string& LowerCase(const std::string& name);

  // True when the name keeps its length once lower-cased, which is known without lower-casing it
  // for an ASCII name whenever the locale maps every ASCII character to one byte.
  bool KeepsLength(const std::string& name) const;

  // The lower case of one character of a name for which KeepsLength is true.
  char LowerCaseAscii(char character) const {
    return m_ascii[static_cast<unsigned char>(character)];
  }

 private:
  void AppendCharacter(const char* sequence, std::size_t length);

  platform::Locale& m_locale;
  // Each ASCII character's lower case, when every one of them is a single byte.
  std::array<char, 128> m_ascii{};
  bool m_asciiSingleBytes = true;
  // The lower case of each two-byte character (U+0080 to U+07FF) met so far, by code point;
  // empty until met.
  std::vector<std::string> m_twoByte = std::vector<std::string>(0x800 - 0x80);
  // Other characters met so far, by their UTF-8 bytes packed in one number.
  std::unordered_map<std::uint32_t, std::string> m_others;
  std::string m_lowerName;
};

}  // namespace core
