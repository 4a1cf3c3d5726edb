#include "core/WildcardRegex.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/DosNameCharacters.h"
#include "platform/Locale.h"
#include "platform/TextEncoding.h"

namespace core {
namespace {

// The matcher's language, per pattern. A pattern is A0 *A1 *A2 ... *Ak: star runs between runs of
// literals and "?". The matcher takes A0 character by character from the start of the name. A
// star may then anchor only where no "." follows in the name, at the first character equal to the
// first of the literals after it; from there on the whole rest of the name is free of dots, and
// the matcher is a small automaton per segment: in segment A (first character c) after j matched
// characters, a character equal to A[j] moves on, c starts A again, anything else sends the
// matcher back to the star, which waits for the next c. A "?" after the first star always sends
// it back: such a pattern matches nothing. A leading star, or a run of two or more, takes at least
// one character before it may anchor. The last segment may end the name, or start over as from
// its star. Each piece below writes one part of that as a regular expression.

constexpr char32_t MappedBase = 0xF000;
constexpr char32_t Dot = '.';

bool IsMappedRange(char32_t character) {
  return character >= MappedBase && character <= MappedBase + 0xFF;
}

// A piece of expression; `none` for one that matches nothing, an empty text for one that matches
// the empty string.
struct Piece {
  bool none = false;
  std::string text;
  bool atom = true;  // takes "*" or "+" without parentheses

  static Piece Nothing() { return {true, {}, true}; }
};

Piece Concatenation(std::initializer_list<Piece> pieces) {
  Piece result;
  for (const Piece& piece : pieces) {
    if (piece.none) {
      return Piece::Nothing();
    }
    result.text += piece.text;
  }
  result.atom = false;
  return result;
}

std::string Grouped(const Piece& piece) {
  return piece.atom ? piece.text : "(" + piece.text + ")";
}

Piece Alternation(const std::vector<Piece>& pieces) {
  std::vector<std::string> texts;
  bool empty = false;
  for (const Piece& piece : pieces) {
    if (piece.none) {
      continue;
    }
    if (piece.text.empty()) {
      empty = true;
    } else if (std::find(texts.begin(), texts.end(), piece.text) == texts.end()) {
      texts.push_back(piece.text);
    }
  }
  if (texts.empty()) {
    return empty ? Piece{} : Piece::Nothing();
  }
  std::string text;
  for (const std::string& alternative : texts) {
    text += (text.empty() ? "" : "|") + alternative;
  }
  if (empty) {
    return {false, "(" + text + ")?", false};
  }
  return texts.size() == 1 ? Piece{false, texts.front(), false}
                           : Piece{false, "(" + text + ")", true};
}

// Zero or more of the piece; one that matches nothing repeats to the empty string.
Piece Repeated(const Piece& piece) {
  if (piece.none || piece.text.empty()) {
    return {};
  }
  return {false, Grouped(piece) + "*", false};
}

Piece OneOrMore(const Piece& piece) {
  if (piece.none || piece.text.empty()) {
    return piece;
  }
  return {false, Grouped(piece) + "+", false};
}

// A set of characters as a bracket expression, or as the character itself when it is alone.
// "]" goes first and "-" last, where they are themselves; "[" after every other character, so that
// it never opens "[." "[=" or "[:"; "^" never first.
Piece CharacterClass(const std::set<char32_t>& members, bool negated) {
  if (members.empty() && !negated) {
    return Piece::Nothing();
  }
  if (members.size() == 1 && !negated) {
    const char32_t only = *members.begin();
    std::string text;
    if (only < 0x80 &&
        std::string_view(".[\\()*+?{|^$").find(static_cast<char>(only)) != std::string_view::npos) {
      text += '\\';
    }
    platform::AppendUtf8(text, only);
    return {false, text, true};
  }
  std::string list;
  bool dashWritten = false;
  if (members.count(']') != 0) {
    list += ']';
  }
  for (const char32_t member : members) {
    if (member != ']' && member != '-' && member != '[' && member != '^') {
      platform::AppendUtf8(list, member);
    }
  }
  if (members.count('[') != 0) {
    list += '[';
  }
  if (members.count('^') != 0) {
    if (list.empty() && !negated && members.count('-') != 0) {
      list += '-';
      dashWritten = true;
    }
    list += '^';
  }
  if (members.count('-') != 0 && !dashWritten) {
    list += '-';
  }
  return {false, (negated ? "[^" : "[") + list + "]", true};
}

// How one pattern's characters are written: the Unix characters each stands for.
class Alphabet {
 public:
  explicit Alphabet(const LowerCasePreimages& preimages) : m_preimages(preimages) {
    m_dots = NameCharacters(Dot);
  }

  // The Unix characters of a name that the matcher sees as the pattern's character `lower`.
  std::set<char32_t> NameCharacters(char32_t lower) const {
    std::set<char32_t> characters;
    if (IsMappedRange(lower)) {
      const char32_t unix = lower - MappedBase;
      if (unix != 0 && platform::IsForbiddenInDosName(unix)) {
        characters.insert(unix);
      }
      return characters;
    }
    for (const char32_t character : m_preimages.Of(lower)) {
      if (!platform::IsForbiddenInDosName(character) && !IsMappedRange(character) &&
          character != '/') {
        characters.insert(character);
      }
    }
    return characters;
  }

  // The characters of `lower`, dots left out when the piece lies where no dot may be.
  Piece Literal(char32_t lower, bool dotFree) const {
    std::set<char32_t> characters = NameCharacters(lower);
    if (dotFree) {
      for (const char32_t dot : m_dots) {
        characters.erase(dot);
      }
    }
    return CharacterClass(characters, false);
  }

  // Any one character but those of the given pattern characters, and dots where none may be.
  Piece AnyBut(std::initializer_list<char32_t> lowers, bool dotFree) const {
    std::set<char32_t> excluded{'/'};
    for (const char32_t lower : lowers) {
      const std::set<char32_t> characters = NameCharacters(lower);
      excluded.insert(characters.begin(), characters.end());
    }
    if (dotFree) {
      excluded.insert(m_dots.begin(), m_dots.end());
    }
    return CharacterClass(excluded, true);
  }

  Piece Any(bool dotFree) const { return AnyBut({}, dotFree); }

  Piece Word(std::u32string_view lowers, bool dotFree) const {
    Piece word;
    for (const char32_t lower : lowers) {
      word = Concatenation({word, lower == '?' ? Any(dotFree) : Literal(lower, dotFree)});
    }
    return word;
  }

 private:
  const LowerCasePreimages& m_preimages;
  std::set<char32_t> m_dots;
};

// The parts of a pattern: A0, then each star run with the segment that follows it.
struct Segment {
  std::size_t stars = 0;  // the length of the run before it
  std::u32string literals;
};

struct PatternParts {
  std::u32string head;
  std::vector<Segment> segments;
};

PatternParts Split(const std::u32string& pattern) {
  PatternParts parts;
  std::size_t position = 0;
  while (position < pattern.size() && pattern[position] != '*') {
    parts.head += pattern[position++];
  }
  while (position < pattern.size()) {
    Segment segment;
    while (position < pattern.size() && pattern[position] == '*') {
      ++segment.stars;
      ++position;
    }
    while (position < pattern.size() && pattern[position] != '*') {
      segment.literals += pattern[position++];
    }
    parts.segments.push_back(segment);
  }
  return parts;
}

// Within the dot-free rest of a name, from the moment the matcher has just taken the first
// character of segment `a`, the names that bring it to the end of `a` for the first time.
Piece FromFirstCharacter(const Alphabet& alphabet, std::u32string_view a) {
  const char32_t first = a[0];
  std::vector<Piece> returns;
  for (std::size_t j = 1; j < a.size(); ++j) {
    const Piece matched = alphabet.Word(a.substr(1, j - 1), true);
    const Piece backToStar =
        Concatenation({alphabet.AnyBut({a[j], first}, true),
                       Repeated(alphabet.AnyBut({first}, true)), alphabet.Literal(first, true)});
    const Piece startAgain = a[j] == first ? Piece::Nothing() : alphabet.Literal(first, true);
    returns.push_back(Concatenation({matched, Alternation({startAgain, backToStar})}));
  }
  return Concatenation({Repeated(Alternation(returns)), alphabet.Word(a.substr(1), true)});
}

// The same from the star before segment `a`, waiting for its first character.
Piece FromStar(const Alphabet& alphabet, std::u32string_view a) {
  return Concatenation({Repeated(alphabet.AnyBut({a[0]}, true)), alphabet.Literal(a[0], true),
                        FromFirstCharacter(alphabet, a)});
}

// The rest of the name after the first character of the first segment.
Piece AfterFirstAnchor(const Alphabet& alphabet, const std::vector<Segment>& segments) {
  Piece rest = FromFirstCharacter(alphabet, segments.front().literals);
  if (segments.size() == 1) {
    return Concatenation({rest, Repeated(FromStar(alphabet, segments.front().literals))});
  }
  for (std::size_t index = 1; index < segments.size(); ++index) {
    const Segment& segment = segments[index];
    const bool last = index + 1 == segments.size();
    // A run of stars takes one character before it may anchor.
    const Piece taken = segment.stars > 1 ? alphabet.Any(true) : Piece{};
    Piece part;
    if (segment.literals.empty()) {
      part = Repeated(alphabet.Any(true));
    } else if (last) {
      part = OneOrMore(FromStar(alphabet, segment.literals));
    } else {
      part = FromStar(alphabet, segment.literals);
    }
    rest = Concatenation({rest, taken, part});
  }
  return rest;
}

Piece PatternPiece(const Alphabet& alphabet, const std::u32string& pattern) {
  const PatternParts parts = Split(pattern);
  const Piece head = alphabet.Word(parts.head, false);
  if (parts.segments.empty()) {
    return head;
  }
  for (std::size_t index = 0; index < parts.segments.size(); ++index) {
    if (parts.segments[index].literals.find('?') != std::u32string::npos) {
      return Piece::Nothing();
    }
  }
  const Segment& first = parts.segments.front();
  const bool takesOne = parts.head.empty() || first.stars > 1;
  if (first.literals.empty()) {
    const Piece any = alphabet.Any(false);
    return Concatenation({head, takesOne ? OneOrMore(any) : Repeated(any)});
  }
  const Piece rest = AfterFirstAnchor(alphabet, parts.segments);
  const char32_t anchor = first.literals[0];
  if (anchor == Dot) {
    // The star anchors on the name's last dot, wherever that is.
    const Piece any = alphabet.Any(false);
    return Concatenation(
        {head, takesOne ? OneOrMore(any) : Repeated(any), alphabet.Literal(Dot, false), rest});
  }
  // The star anchors on the first `anchor` after its own start and after the name's last dot.
  const Piece waiting = Repeated(alphabet.AnyBut({anchor}, true));
  const Piece throughLastDot =
      Concatenation({Repeated(alphabet.Any(false)), alphabet.Literal(Dot, false), waiting});
  const Piece withoutDot = Concatenation({takesOne ? alphabet.Any(true) : Piece{}, waiting});
  return Concatenation(
      {head, Alternation({throughLastDot, withoutDot}), alphabet.Literal(anchor, true), rest});
}

// The same expression in basic syntax: outside brackets, the operators ( ) | + ? take a backslash
// and the characters escaped only because they are extended operators lose theirs. Bracket
// expressions read the same in both.
std::string ToBasicSyntax(std::string_view extended) {
  std::string basic;
  for (std::size_t position = 0; position < extended.size(); ++position) {
    const char character = extended[position];
    if (character == '[') {
      // "]" right after "[" or "[^" is a member, not the end.
      std::size_t end = position + 1;
      if (end < extended.size() && extended[end] == '^') {
        ++end;
      }
      end = std::min(extended.find(']', end + 1), extended.size() - 1);
      basic.append(extended.substr(position, end + 1 - position));
      position = end;
    } else if (character == '\\') {
      const char escaped = extended[++position];
      if (std::string_view(".[\\*^$").find(escaped) != std::string_view::npos) {
        basic += '\\';
      }
      basic += escaped;
    } else if (std::string_view("()|+?").find(character) != std::string_view::npos) {
      basic += '\\';
      basic += character;
    } else {
      basic += character;
    }
  }
  return basic;
}

std::string InSyntax(std::string extended, RegexSyntax syntax) {
  return syntax == RegexSyntax::Extended ? extended : ToBasicSyntax(extended);
}

}  // namespace

LowerCasePreimages::LowerCasePreimages(platform::Locale& locale) : m_locale(locale) {
  std::string text;
  std::u32string lowered;
  for (char32_t character = 1; character <= 0x10FFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) {
      continue;
    }
    text.clear();
    platform::AppendUtf8(text, character);
    platform::DecodeUtf8(m_locale.ToLower(text), lowered);
    if (lowered.size() == 1 && lowered[0] != character) {
      m_changed[lowered[0]].push_back(character);
    }
  }
}

std::vector<char32_t> LowerCasePreimages::Of(char32_t lower) const {
  std::vector<char32_t> characters;
  std::string text;
  platform::AppendUtf8(text, lower);
  std::u32string lowered;
  platform::DecodeUtf8(m_locale.ToLower(text), lowered);
  if (lowered.size() == 1 && lowered[0] == lower) {
    characters.push_back(lower);
  }
  const auto changed = m_changed.find(lower);
  if (changed != m_changed.end()) {
    characters.insert(characters.end(), changed->second.begin(), changed->second.end());
  }
  return characters;
}

std::string WildcardRegex(std::span<const std::string> patterns,
                          const LowerCasePreimages& preimages, RegexSyntax syntax) {
  const Alphabet alphabet(preimages);
  std::vector<Piece> alternatives;
  std::u32string decoded;
  for (const std::string& pattern : patterns) {
    if (pattern.empty()) {
      continue;
    }
    platform::DecodeUtf8(pattern, decoded);
    alternatives.push_back(PatternPiece(alphabet, decoded));
  }
  const Piece names = Alternation(alternatives);
  if (names.none) {
    return RegexMatchingNothing(syntax);
  }
  return InSyntax("(^|.*/)" + Grouped(names) + "$", syntax);
}

std::string RegexMatchingNothing(RegexSyntax syntax) {
  return InSyntax("^$", syntax);
}

}  // namespace core
