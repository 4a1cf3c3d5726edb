#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text of an INI file held as its lines, so that one value can be changed while every other
// line (comments, blank lines, unknown keys and sections, text before the first section) stays as
// it was. Sections and keys compare case-insensitively (ASCII and the Latin-1 letters); keys and
// values are trimmed of blanks and control characters. When a section or a key appears more than
// once, the first one counts. Lines beginning with ";" are comments.
class IniDocument {
 public:
  // Splits UTF-8 text into lines at CR LF, LF or a lone CR. The first line end found is the one
  // written back; text without one gets LF.
  explicit IniDocument(std::string_view text);

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // The section's entries as "key=value", in file order, each key once.
  std::vector<std::string> SectionValues(std::string_view section) const;

  bool HasSection(std::string_view section) const;

  // Replaces the key's line in place; a new key goes after the last non-blank line of its
  // section, a new section at the end of the text. Line breaks in the arguments become blanks, so
  // one value never makes more than one line.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;

 private:
  enum class LineKind { Other, Section, Entry };

  struct Line {
    std::string text;
    LineKind kind = LineKind::Other;
    std::string name;  // the section's name or the entry's key
    std::string value;
  };

  static Line ReadLine(std::string text);
  std::optional<std::size_t> FindSection(std::string_view section) const;
  std::size_t SectionEnd(std::size_t header) const;

  std::vector<Line> m_lines;
  std::string_view m_lineEnd;  // one of the literals "\r\n", "\r" and "\n"
};

// True when both texts are equal once ASCII and Latin-1 letters are folded to lower case.
bool EqualIgnoreCase(std::string_view left, std::string_view right);

}  // namespace platform
