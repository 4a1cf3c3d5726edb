#include "platform/linux/NameMapping.h"

#include <array>
#include <cstdint>

#include "platform/DosNameCharacters.h"
#include "platform/TextEncoding.h"

namespace platform::linux_fs {
namespace {

constexpr char32_t MappedBase = 0xF000;

bool IsMappedRange(char32_t code) {
  return code >= MappedBase && code <= MappedBase + 0xFF;
}

std::string MapUnixName(const std::string& unixName) {
  std::string dos;
  dos.reserve(unixName.size() + 8);
  for (std::size_t i = 0; i < unixName.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(unixName, i, code);
    if (length == 1 && platform::IsForbiddenInDosName(static_cast<unsigned char>(code))) {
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
      table[static_cast<std::size_t>(c)] =
          !platform::IsForbiddenInDosName(static_cast<unsigned char>(c));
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
    const std::size_t length = Utf8SequenceAt(unixName, i, code);
    if (length == 0 || IsMappedRange(code) ||
        (length == 1 && platform::IsForbiddenInDosName(static_cast<unsigned char>(code)))) {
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
    const std::size_t length = Utf8SequenceAt(dosName, i, code);
    if (length == 0 ||
        (length == 1 && platform::IsForbiddenInDosName(static_cast<unsigned char>(code)))) {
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
