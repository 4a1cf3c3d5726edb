/*
 * Converts path bytes to and from two escaped forms: percent escapes for URIs, and the octal
 * escapes of mount tables and exports files. Both directions work byte by byte, with no regard to
 * character encoding.
 */
#include "platform/linux/PathEscaping.h"

namespace platform::linux_fs {

namespace {

bool KeptAsIs(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
      (byte >= '0' && byte <= '9')) {
    return true;
  }
  return std::string_view("-_.!~*'()/").find(static_cast<char>(byte)) != std::string_view::npos;
}

bool IsOctalDigit(char character) {
  return character >= '0' && character <= '7';
}

}  // namespace

std::string PercentEncodePath(std::string_view path) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (const char character : path) {
    // Without the unsigned type, a byte above 0x7F could be negative and index outside the digits.
    // "é" in UTF-8 becomes "%C3%A9", and "%" itself becomes "%25".
    const auto byte = static_cast<unsigned char>(character);
    if (KeptAsIs(byte)) {
      encoded += character;
    } else {
      encoded += '%';
      encoded += HexDigits[byte >> 4];
      encoded += HexDigits[byte & 0x0F];
    }
  }
  return encoded;
}

std::string DecodeOctalEscapes(std::string_view field) {
  std::string decoded;
  decoded.reserve(field.size());
  for (std::size_t index = 0; index < field.size(); ++index) {
    // Three octal digits make one byte, so the first digit is at most 3.
    if (field[index] == '\\' && index + 3 < field.size() && field[index + 1] >= '0' &&
        field[index + 1] <= '3' && IsOctalDigit(field[index + 2]) &&
        IsOctalDigit(field[index + 3])) {
      // "\040" gives 0*64 + 4*8 + 0 = 32, a blank; the largest, "\377", gives 255.
      decoded.push_back(static_cast<char>((field[index + 1] - '0') * 64 +
                                          (field[index + 2] - '0') * 8 + (field[index + 3] - '0')));
      // With the loop's own step this passes all four characters. A decoded backslash is not
      // examined again: "\134040" becomes the text "\040".
      index += 3;
    } else {
      decoded.push_back(field[index]);
    }
  }
  return decoded;
}

}  // namespace platform::linux_fs
