#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Locale;
}

namespace core {

// The two syntaxes of POSIX regular expressions: extended (regcomp with REG_EXTENDED, find
// -regextype posix-extended, grep -E), and basic (regcomp without it, as mpiFileUtils compiles its
// --match and --regex), with the GNU operators \| \+ \? of glibc.
enum class RegexSyntax { Extended, Basic };

// Every character whose lower case in the locale is a given character, read once for all of
// Unicode: what a name may hold where a lower-cased pattern holds that character.
class LowerCasePreimages {
 public:
  explicit LowerCasePreimages(platform::Locale& locale);

  // The characters that lower-case to `lower`, itself included when it is its own lower case.
  std::vector<char32_t> Of(char32_t lower) const;

 private:
  platform::Locale& m_locale;
  // Only the characters that the locale changes, by their lower case.
  std::unordered_map<char32_t, std::vector<char32_t>> m_changed;
};

// One POSIX regular expression that matches a file's Unix name exactly when the search finds the
// file with one of the patterns (lower-cased, as the search uses them; empty ones are left out):
// MatchWildcard on the lower-cased DOS name. It stands for the last component of a path,
// "(^|.*/)(...)$", so that it finds the same files whether it is handed a name or a whole path, by
// regexec (which finds it anywhere in the text) as by find -regex (which must match the whole
// path). Its only anchors are the first "^" and the last "$": an anchor in the middle would match
// beside a line feed in a name, as glibc's regexec and find read them.
//
// It spells case out (every character a pattern holds becomes the list of characters that
// lower-case to it), so it is exact without REG_ICASE, whose folding differs from the search's
// for a few letters ("ı", "ſ", the Kelvin sign). It must be read in a UTF-8 locale, where "[^/]"
// is one character, not one byte.
//
// Exact for every name that is valid UTF-8 and holds no character of U+F000 to U+F0FF (the range
// in which DOS names show what a Windows name cannot hold): a name holding ":" or "?" is matched
// as the search sees it, through that range. When no name can match, the expression is
// RegexMatchingNothing.
std::string WildcardRegex(std::span<const std::string> patterns,
                          const LowerCasePreimages& preimages,
                          RegexSyntax syntax = RegexSyntax::Extended);

// The empty text alone, which is no name and no path.
std::string RegexMatchingNothing(RegexSyntax syntax);

}  // namespace core
