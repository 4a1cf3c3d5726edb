#include "platform/linux/NameMapping.h"

#include <array>
#include <cstdint>

#include "platform/TextEncoding.h"

namespace platform::linux_fs {
namespace {

constexpr char32_t MappedBase = 0xF000;

constexpr bool IsForbiddenAscii(unsigned char c) {
  switch (c) {
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return c < 0x20 || c == 0x7F;
  }
}

// Length of the valid UTF-8 sequence starting at position i, or 0 when it is not valid
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
std::size_t ValidSequenceLength(std::string_view text, std::size_t i, char32_t* code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t value;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) {
    return 0;
  }
  *code = value;
  return length;
}

bool IsMappedRange(char32_t code) {
  return code >= MappedBase && code <= MappedBase + 0xFF;
}

std::string MapUnixName(const std::string& unixName) {
  std::string dos;
  dos.reserve(unixName.size() + 8);
  for (std::size_t i = 0; i < unixName.size();) {
    char32_t code = 0;
    const std::size_t length = ValidSequenceLength(unixName, i, &code);
    if (length == 1 && IsForbiddenAscii(static_cast<unsigned char>(code))) {
      AppendUtf8(dos, MappedBase + code);
    } else if (length == 0 || IsMappedRange(code)) {
      const std::size_t count = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < count; ++k) {
        AppendUtf8(dos, MappedBase + static_cast<unsigned char>(unixName[i + k]));
      }
      i += count;
      continue;
    } else {
      dos.append(unixName, i, length);
    }
    i += length;
  }
  return dos;
}

}  // namespace

bool IsPlainName(std::string_view name) {
  // Every directory entry passes through here, so the test is one table look-up per byte.
  static constexpr auto Plain = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x80; ++c) {
      table[static_cast<std::size_t>(c)] = !IsForbiddenAscii(static_cast<unsigned char>(c));
    }
    return table;
  }();
  for (const char c : name) {
    if (!Plain[static_cast<unsigned char>(c)]) {
      return false;
    }
  }
  return true;
}

bool NeedsMapping(std::string_view unixName) {
  for (std::size_t i = 0; i < unixName.size();) {
    char32_t code = 0;
    const std::size_t length = ValidSequenceLength(unixName, i, &code);
    if (length == 0 || IsMappedRange(code) ||
        (length == 1 && IsForbiddenAscii(static_cast<unsigned char>(code)))) {
      return true;
    }
    i += length;
  }
  return false;
}

std::string UnixNameToDos(const std::string& unixName) {
  return NeedsMapping(unixName) ? MapUnixName(unixName) : unixName;
}

std::optional<std::string> DosNameToUnix(const std::string& dosName) {
  // "/" separates Unix names and NUL ends them: a name holding either, written plainly or through
  // its mapped form, would reach another file than the one it spells.
  if (dosName.find('/') != std::string::npos) {
    return std::nullopt;
  }
  if (IsPlainName(dosName)) {
    return dosName;
  }
  std::string unix;
  unix.reserve(dosName.size());
  for (std::size_t i = 0; i < dosName.size();) {
    char32_t code = 0;
    const std::size_t length = ValidSequenceLength(dosName, i, &code);
    if (length == 0 || (length == 1 && IsForbiddenAscii(static_cast<unsigned char>(code)))) {
      return std::nullopt;
    }
    if (IsMappedRange(code)) {
      const auto byte = static_cast<char>(code - MappedBase);
      if (byte == '\0' || byte == '/') {
        return std::nullopt;
      }
      unix += byte;
    } else {
      unix.append(dosName, i, length);
    }
    i += length;
  }
  // Only the form that the forward mapping produces names a file; any other spelling of the
  // same bytes would let two DOS names reach one file.
  if (MapUnixName(unix) != dosName) {
    return std::nullopt;
  }
  return unix;
}

}  // namespace platform::linux_fs
