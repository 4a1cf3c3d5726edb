#include "platform/linux/CaseFolding.h"

#include <algorithm>

#include "platform/TextEncoding.h"
#include "platform/TextTools.h"
#include "platform/linux/UnicodeCase.h"

namespace platform::linux_fs {

bool EqualIgnoringCase(const std::string& left, const std::string& right) {
  if (IsAscii(left) && IsAscii(right)) {
    if (left.size() != right.size()) {
      return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (AsciiUpper(left[i]) != AsciiUpper(right[i])) {
        return false;
      }
    }
    return true;
  }
  std::u32string leftCharacters;
  std::u32string rightCharacters;
  DecodeUtf8(left, leftCharacters);
  DecodeUtf8(right, rightCharacters);
  return std::equal(leftCharacters.begin(), leftCharacters.end(), rightCharacters.begin(),
                    rightCharacters.end(), [](char32_t one, char32_t other) {
                      return one == other || SimpleFold(one) == SimpleFold(other);
                    });
}

namespace {

// Upper-cases ASCII and the Latin-1 letters in place (the names of most Western disks); false,
// leaving the text partly changed, when some other character needs the full Unicode tables.
bool UpperCaseLatin1(std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      text[i] = AsciiUpper(text[i]);
      continue;
    }
    if (byte != 0xC3 || i + 1 >= text.size()) {
      return false;
    }
    const auto next = static_cast<unsigned char>(text[++i]);
    if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
      text[i] = static_cast<char>(next - 0x20);
    } else if (next < 0x80 || next > 0xBF || next == 0xBF || next == 0x9F) {
      // ÿ and ß have no Latin-1 upper case; leave them to the Unicode tables.
      return false;
    }
  }
  return true;
}

}  // namespace

std::string UpperCaseKey(const std::string& name) {
  std::string key = name;
  if (UpperCaseLatin1(key)) {
    return key;
  }
  // NTFS upper-cases one character at a time ("ß" stays "ß"), never with the full mapping.
  return UpperCase(name);
}

std::string NtfsSortKey(const std::string& name) {
  std::string key = UpperCaseKey(name);
  // The lead bytes of U+E000..U+FFFF move past those of U+10000 and above, to bytes that UTF-8
  // never uses; lead bytes only meet lead bytes where two keys first differ.
  constexpr unsigned char FirstLeadOfE000 = 0xEE;
  constexpr unsigned char UnusedLead = 0xF5;
  for (char& byte : key) {
    const auto value = static_cast<unsigned char>(byte);
    if (value == FirstLeadOfE000 || value == FirstLeadOfE000 + 1) {
      byte = static_cast<char>(value - FirstLeadOfE000 + UnusedLead);
    }
  }
  return key;
}

}  // namespace platform::linux_fs
