#include "platform/IniDocument.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/TextEncoding.h"
#include "platform/TextTools.h"

namespace platform {
namespace {

char32_t FoldCase(char32_t c) {
  const bool asciiUpper = c >= 'A' && c <= 'Z';
  const bool latin1Upper = c >= 0xC0 && c <= 0xDE && c != 0xD7;
  return asciiUpper || latin1Upper ? c + 0x20 : c;
}

// The key as EqualIgnoreCase sees it, so that equal keys fold to equal text.
std::string FoldedKey(std::string_view key) {
  std::string folded;
  if (IsAscii(key)) {
    folded.assign(key);
    for (char& c : folded) {
      c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    }
    return folded;
  }
  std::u32string codes;
  DecodeUtf8(key, codes);
  for (const char32_t code : codes) {
    AppendUtf8(folded, FoldCase(code));
  }
  return folded;
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), '\r', ' ');
  std::replace(result.begin(), result.end(), '\n', ' ');
  return result;
}

}  // namespace

bool EqualIgnoreCase(std::string_view left, std::string_view right) {
  if (IsAscii(left) && IsAscii(right)) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
             return FoldCase(static_cast<unsigned char>(a)) ==
                    FoldCase(static_cast<unsigned char>(b));
           });
  }
  std::u32string leftCodes;
  std::u32string rightCodes;
  DecodeUtf8(left, leftCodes);
  DecodeUtf8(right, rightCodes);
  return std::equal(leftCodes.begin(), leftCodes.end(), rightCodes.begin(), rightCodes.end(),
                    [](char32_t a, char32_t b) { return FoldCase(a) == FoldCase(b); });
}

IniDocument::IniDocument(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      m_lines.push_back(ReadLine(std::string(text.substr(start))));
      break;
    }
    m_lines.push_back(ReadLine(std::string(text.substr(start, end - start))));
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    if (m_lineEnd.empty()) {
      m_lineEnd = crLf ? "\r\n" : text[end] == '\r' ? "\r" : "\n";
    }
    start = end + (crLf ? 2 : 1);
  }
  if (m_lineEnd.empty()) {
    m_lineEnd = "\n";
  }
}

IniDocument::Line IniDocument::ReadLine(std::string text) {
  Line line;
  const std::string_view content = Trim(text);
  if (!content.empty() && content.front() == '[') {
    const std::size_t close = content.find(']');
    line.kind = LineKind::Section;
    line.name = Trim(content.substr(1, close == std::string_view::npos ? close : close - 1));
  } else if (!content.empty() && content.front() != ';') {
    const std::size_t equals = content.find('=');
    if (equals != std::string_view::npos && !Trim(content.substr(0, equals)).empty()) {
      line.kind = LineKind::Entry;
      line.name = Trim(content.substr(0, equals));
      line.value = Trim(content.substr(equals + 1));
    }
  }
  line.text = std::move(text);
  return line;
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const {
  for (std::size_t index = 0; index < m_lines.size(); ++index) {
    const Line& line = m_lines[index];
    if (line.kind == LineKind::Section && EqualIgnoreCase(line.name, section)) {
      return index;
    }
  }
  return std::nullopt;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const {
  std::size_t end = header + 1;
  while (end < m_lines.size() && m_lines[end].kind != LineKind::Section) {
    ++end;
  }
  return end;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const std::optional<std::size_t> header = FindSection(section);
  if (!header) {
    return std::nullopt;
  }
  const std::size_t end = SectionEnd(*header);
  for (std::size_t index = *header + 1; index < end; ++index) {
    const Line& line = m_lines[index];
    if (line.kind == LineKind::Entry && EqualIgnoreCase(line.name, key)) {
      return line.value;
    }
  }
  return std::nullopt;
}

std::vector<std::string> IniDocument::SectionValues(std::string_view section) const {
  std::vector<std::string> values;
  const std::optional<std::size_t> header = FindSection(section);
  if (!header) {
    return values;
  }
  std::unordered_set<std::string> keys;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t index = *header + 1; index < end; ++index) {
    const Line& line = m_lines[index];
    if (line.kind == LineKind::Entry && keys.insert(FoldedKey(line.name)).second) {
      values.push_back(line.name + "=" + line.value);
    }
  }
  return values;
}

bool IniDocument::HasSection(std::string_view section) const {
  return FindSection(section).has_value();
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string cleanKey = WithoutLineBreaks(key);
  const std::string cleanValue = WithoutLineBreaks(value);
  const std::optional<std::size_t> header = FindSection(section);
  if (!header) {
    if (!m_lines.empty() && !Trim(m_lines.back().text).empty()) {
      m_lines.push_back(ReadLine(""));
    }
    // A character, not a one-letter literal, before the string: GCC 12 at -O3 warns falsely
    // (-Wrestrict) about a literal inserted in front of a string.
    m_lines.push_back(ReadLine('[' + WithoutLineBreaks(section) + ']'));
    m_lines.push_back(ReadLine(cleanKey + "=" + cleanValue));
    return;
  }
  const std::size_t end = SectionEnd(*header);
  for (std::size_t index = *header + 1; index < end; ++index) {
    Line& line = m_lines[index];
    if (line.kind == LineKind::Entry && EqualIgnoreCase(line.name, cleanKey)) {
      line = ReadLine(line.name + "=" + cleanValue);
      return;
    }
  }
  std::size_t position = end;
  while (position > *header + 1 && Trim(m_lines[position - 1].text).empty()) {
    --position;
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position),
                 ReadLine(cleanKey + "=" + cleanValue));
}

std::string IniDocument::Text() const {
  std::string text;
  for (const Line& line : m_lines) {
    text += line.text;
    text += m_lineEnd;
  }
  return text;
}

}  // namespace platform
