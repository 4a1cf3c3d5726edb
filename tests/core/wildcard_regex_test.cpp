#include "core/WildcardRegex.h"

#include <regex.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/Wildcard.h"
#include "platform/TextEncoding.h"
#include "platform/linux/NameMapping.h"
#include "platform/linux/PosixLocale.h"
#include "tests/core/WildcardCases.h"

namespace core {
namespace {

// The expression of the search's patterns, compiled as find, regexec and mpiFileUtils read it,
// in a UTF-8 locale, case as the expression spells it.
class CompiledRegex {
 public:
  explicit CompiledRegex(const std::string& expression, RegexSyntax syntax = RegexSyntax::Extended)
      : m_expression(expression) {
    const int extended = syntax == RegexSyntax::Extended ? REG_EXTENDED : 0;
    m_error = ::regcomp(&m_regex, expression.c_str(), extended | REG_NOSUB);
  }
  ~CompiledRegex() {
    if (m_error == 0) {
      ::regfree(&m_regex);
    }
  }
  CompiledRegex(const CompiledRegex&) = delete;
  CompiledRegex& operator=(const CompiledRegex&) = delete;

  bool Compiled() const { return m_error == 0; }
  bool Matches(const std::string& text) const {
    return ::regexec(&m_regex, text.c_str(), 0, nullptr, 0) == 0;
  }

 private:
  std::string m_expression;
  regex_t m_regex{};
  int m_error = 0;
};

class WildcardRegexTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_previousLocale = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    s_locale = new platform::linux_fs::PosixLocale;
    s_preimages = new LowerCasePreimages(*s_locale);
  }
  static void TearDownTestSuite() {
    delete s_preimages;
    delete s_locale;
    std::setlocale(LC_ALL, s_previousLocale.c_str());
  }

  static std::string Regex(const std::vector<std::string>& patterns,
                           RegexSyntax syntax = RegexSyntax::Extended) {
    return WildcardRegex(patterns, *s_preimages, syntax);
  }

  // What the search decides for a file of that Unix name: its DOS name lower-cased, against the
  // pattern lower-cased.
  static bool SearchFinds(const std::string& name, const std::string& pattern) {
    return MatchWildcard(s_locale->ToLower(platform::linux_fs::UnixNameToDos(name)),
                         s_locale->ToLower(pattern));
  }

  // Compares the expression of each pattern with the search on every name; the first few
  // disagreements are reported.
  static void ExpectSameAsSearch(const std::vector<std::string>& patterns,
                                 const std::vector<std::string>& names,
                                 RegexSyntax syntax = RegexSyntax::Extended) {
    int disagreements = 0;
    for (const std::string& pattern : patterns) {
      const std::string expression = Regex({s_locale->ToLower(pattern)}, syntax);
      const CompiledRegex regex(expression, syntax);
      ASSERT_TRUE(regex.Compiled()) << pattern << ": " << expression;
      for (const std::string& name : names) {
        if (regex.Matches(name) != SearchFinds(name, pattern) && ++disagreements <= 10) {
          ADD_FAILURE() << "pattern '" << pattern << "', name '" << name << "', search "
                        << SearchFinds(name, pattern) << ", expression " << expression;
        }
      }
    }
    EXPECT_EQ(disagreements, 0);
  }

  // Every text of 1 to `longest` characters over the alphabet.
  static std::vector<std::string> AllTexts(const std::vector<std::string>& alphabet,
                                           std::size_t longest) {
    std::vector<std::string> texts;
    std::vector<std::string> last{""};
    for (std::size_t length = 1; length <= longest; ++length) {
      std::vector<std::string> next;
      for (const std::string& text : last) {
        for (const std::string& character : alphabet) {
          next.push_back(text + character);
        }
      }
      texts.insert(texts.end(), next.begin(), next.end());
      last = std::move(next);
    }
    return texts;
  }

  static inline std::string s_previousLocale;
  static inline platform::linux_fs::PosixLocale* s_locale = nullptr;
  static inline LowerCasePreimages* s_preimages = nullptr;
};

TEST_F(WildcardRegexTest, FindsWhatTheMatcherFindsOnItsCaseTable) {
  for (const WildcardCase& test : WildcardCases) {
    if (!platform::IsValidUtf8(test.name)) {
      continue;
    }
    const std::string upper = s_locale->ToUpper(test.name);
    ExpectSameAsSearch({test.pattern}, {test.name, upper});
    if (s_locale->ToLower(test.name) == test.name &&
        s_locale->ToLower(test.pattern) == test.pattern) {
      EXPECT_EQ(CompiledRegex(Regex({test.pattern})).Matches(test.name), test.matches)
          << "pattern '" << test.pattern << "', name '" << test.name << "'";
    }
  }
}

// Every pattern of up to four characters over a, b, ".", "*" and "?", on every name of up to five
// characters over a, b, B and ".": each rule of the matcher, and each way they meet; in both
// syntaxes.
TEST_F(WildcardRegexTest, FindsWhatTheMatcherFindsOnEveryShortPatternAndName) {
  std::vector<std::string> names;
  for (const std::string& name : AllTexts({"a", "b", "B", "."}, 5)) {
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  const std::vector<std::string> patterns = AllTexts({"a", "b", ".", "*", "?"}, 4);
  ExpectSameAsSearch(patterns, names, RegexSyntax::Extended);
  ExpectSameAsSearch(patterns, names, RegexSyntax::Basic);
}

// Case is spelled out as the search maps it, one character at a time: the Kelvin sign lower-cases
// to "k", "İ" to "i"; "ı" and "ſ", whose upper cases are "I" and "S", stay themselves.
TEST_F(WildcardRegexTest, FoldsCaseAsTheSearchDoes) {
  ExpectSameAsSearch(
      AllTexts({"k", "é", "i", "*", "?"}, 3),
      AllTexts({"k", "K", "\u212A", "é", "É", "i", "I", "\u0130", "\u0131", "."}, 3));
  ExpectSameAsSearch({"s*", "*s", "thumbs.db"},
                     {"s", "S", "\u017F", "thumb\u017F.db", "THUMBS.DB"});
}

// A name may hold what a Windows name cannot (":" from a Windows stream copied over, "?", a line
// feed): the search sees it as another character, which only "?" and "*" take.
TEST_F(WildcardRegexTest, TakesCharactersThatDosNamesCannotHoldAsTheSearchSeesThem) {
  const std::vector<std::string> names = {
      "photo.jpg:zone.identifier", "a?b", "a\nb", "a*b", "a|b", "a:b.db"};
  const struct {
    const char* pattern;
    std::vector<bool> finds;  // one per name
  } cases[] = {
      {"*.identifier", {true, false, false, false, false, false}},
      {"*:zone.identifier", {false, false, false, false, false, false}},
      {"a?b", {false, true, true, true, true, false}},
      {"a*b", {false, true, true, true, true, true}},
      {"a:b.db", {false, false, false, false, false, false}},
      // The platform shows ":" as U+F03A: a pattern holding that character finds it.
      {"a\uF03Ab.db", {false, false, false, false, false, true}},
      // The operators of one syntax are plain characters of the other.
      {"a|b", {false, false, false, false, false, false}},
      {"(a)+{b}?", {false, false, false, false, false, false}},
  };
  for (const RegexSyntax syntax : {RegexSyntax::Extended, RegexSyntax::Basic}) {
    for (const auto& test : cases) {
      const CompiledRegex regex(Regex({test.pattern}, syntax), syntax);
      for (std::size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(regex.Matches(names[index]), test.finds[index])
            << "pattern '" << test.pattern << "', name '" << names[index] << "'";
      }
    }
  }
  ExpectSameAsSearch({"(a)+{b}?", "a|b*", "[a].^$", "x\\y"},
                     {"(a)+{b}?", "(a)+{b}x", "[a].^$", "a|bc", "x\\y"}, RegexSyntax::Basic);
}

// The expression stands for the last component of a path, so that it serves for a name as for a
// whole path; several patterns are one expression.
TEST_F(WildcardRegexTest, MatchesTheLastComponentOfAPathForAnyOfThePatterns) {
  const CompiledRegex regex(Regex({"thumbs.db", "", "*.tmp"}));
  for (const char* found :
       {"Thumbs.db", "/srv/share/THUMBS.DB", "./a b/x.TMP", "x.y.tmp", "/a\n/thumbs.db"}) {
    EXPECT_TRUE(regex.Matches(found)) << found;
  }
  for (const char* left : {"/srv/thumbs.db/x", "/srv/xthumbs.db", "thumbs.db.bak", "/tmp",
                           "/a/.tmp", "a.tmp/b", "/a/x\nthumbs.db", "/a/thumbs.db\n"}) {
    EXPECT_FALSE(regex.Matches(left)) << left;
  }
}

TEST_F(WildcardRegexTest, PatternsThatNoNameMatchesMatchNothing) {
  for (const RegexSyntax syntax : {RegexSyntax::Extended, RegexSyntax::Basic}) {
    // The text after a star is matched where no dot follows; a "?" after a star sends the
    // matcher back to it for good.
    const std::string expression = Regex({"*e.db", "*_*.db", "*.d?", "a:b", ""}, syntax);
    EXPECT_EQ(expression, RegexMatchingNothing(syntax));
    const CompiledRegex regex(expression, syntax);
    ASSERT_TRUE(regex.Compiled());
    for (const char* name :
         {"cache.db", "x_y_z.db", "a.db", "a:b", "/", "\n", "x\n", "\nx", "/a\n/b"}) {
      EXPECT_FALSE(regex.Matches(name)) << name;
    }
  }
}

}  // namespace
}  // namespace core
