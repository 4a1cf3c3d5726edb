#include "core/NameLowerCaser.h"

#include <cstring>

#include "platform/Locale.h"
#include "platform/TextEncoding.h"

namespace core {
namespace {

// The length of the UTF-8 sequence that a lead byte of well-formed text starts.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead < 0xE0) {
    return 2;
  }
  return lead < 0xF0 ? 3 : 4;
}

}  // namespace

NameLowerCaser::NameLowerCaser(platform::Locale& locale) : m_locale(locale) {
  for (std::size_t code = 1; code < m_ascii.size(); ++code) {
    const std::string lower = m_locale.ToLower(std::string(1, static_cast<char>(code)));
    if (lower.size() != 1) {
      m_asciiSingleBytes = false;
      break;
    }
    m_ascii[code] = lower.front();
  }
}

bool NameLowerCaser::KeepsLength(const std::string& name) const {
  return m_asciiSingleBytes && platform::IsAscii(name);
}

const std::string& NameLowerCaser::LowerCase(const std::string& name) {
  if (KeepsLength(name)) {
    m_lowerName.resize(name.size());
    for (std::size_t index = 0; index < name.size(); ++index) {
      m_lowerName[index] = m_ascii[static_cast<unsigned char>(name[index])];
    }
    return m_lowerName;
  }
  if (!platform::IsValidUtf8(name)) {
    m_lowerName = m_locale.ToLower(name);
    return m_lowerName;
  }
  m_lowerName.clear();
  for (std::size_t index = 0; index < name.size();) {
    const auto lead = static_cast<unsigned char>(name[index]);
    const std::size_t length = SequenceLength(lead);
    if (length == 1 && m_asciiSingleBytes) {
      m_lowerName += m_ascii[lead];
    } else {
      AppendCharacter(name.data() + index, length);
    }
    index += length;
  }
  return m_lowerName;
}

void NameLowerCaser::AppendCharacter(const char* sequence, std::size_t length) {
  if (length == 2) {
    // Latin, Greek and Cyrillic letters, the non-ASCII characters names hold most, sit in a
    // table by code point.
    const std::size_t code = ((static_cast<unsigned char>(sequence[0]) & 0x1Fu) << 6) |
                             (static_cast<unsigned char>(sequence[1]) & 0x3Fu);
    std::string& lower = m_twoByte[code - 0x80];
    if (lower.empty()) {
      lower = m_locale.ToLower(std::string(sequence, length));
    }
    m_lowerName += lower;
    return;
  }
  std::uint32_t key = 0;
  std::memcpy(&key, sequence, length);
  auto known = m_others.find(key);
  if (known == m_others.end()) {
    known = m_others.emplace(key, m_locale.ToLower(std::string(sequence, length))).first;
  }
  m_lowerName += known->second;
}

}  // namespace core
