#include "core/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <QLocale>

#include "platform/Locale.h"
#include "platform/linux/qt/LinuxLocale.h"

namespace core {
namespace {

// Only the separator matters to these helpers.
class SeparatorLocale : public platform::Locale {
 public:
  explicit SeparatorLocale(std::string separator) : m_separator(std::move(separator)) {}

  std::string ToLower(const std::string& text) override { return text; }
  std::string ToUpper(const std::string& text) override { return text; }
  int CompareIgnoreCase(const std::string& left, const std::string& right) override {
    return left.compare(right);
  }
  std::string ThousandsSeparator() override { return m_separator; }

 private:
  std::string m_separator;
};

TEST(FormatByteCountTest, GroupsTheExactCountWithTheLocaleSeparator) {
  struct Case {
    std::int64_t count;
    const char* separator;
    const char* text;
  };
  const Case cases[] = {
      {0, " ", "0 octet"},
      {1, " ", "1 octet"},
      {2, " ", "2 octets"},
      {-1, " ", "0 octet"},
      {std::numeric_limits<std::int64_t>::min(), " ", "0 octet"},
      {999, " ", "999 octets"},
      {1000, " ", "1 000 octets"},
      {1234567, " ", "1 234 567 octets"},
      {123456789, " ", "123 456 789 octets"},
      {123456789, ".", "123.456.789 octets"},
      {123456789, "", "123456789 octets"},
      {1234567, "\u202F", "1\u202F234\u202F567 octets"},
      {2147483647, " ", "2 147 483 647 octets"},
      {3221225472, " ", "3 221 225 472 octets"},
      {std::numeric_limits<std::int64_t>::max(), ",", "9,223,372,036,854,775,807 octets"},
  };
  for (const Case& test : cases) {
    SeparatorLocale locale(test.separator);
    EXPECT_EQ(FormatByteCount(test.count, locale), test.text) << test.count;
  }
}

TEST(FormatByteCountTest, TakesTheSeparatorOfTheUsersLocale) {
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* text;
  };
  const Case cases[] = {
      {QLocale::English, QLocale::UnitedStates, "3,221,225,472 octets"},
      {QLocale::German, QLocale::Germany, "3.221.225.472 octets"},
      {QLocale::French, QLocale::France, "3\u202F221\u202F225\u202F472 octets"},
  };
  const QLocale saved;
  platform::linux_fs::LinuxLocale locale;
  for (const Case& test : cases) {
    QLocale::setDefault(QLocale(test.language, test.territory));
    EXPECT_EQ(FormatByteCount(3221225472, locale), test.text) << test.text;
  }
  QLocale::setDefault(saved);
}

TEST(PluralSTest, AddsSOnlyToAWordCountedMoreThanOnce) {
  struct Case {
    const char* word;
    std::int64_t count;
    const char* result;
  };
  const Case cases[] = {
      {" fichier", 0, " fichier"},
      {" fichier", 1, " fichier"},
      {" fichier", 2, " fichiers"},
      {" détruit", -5, " détruit"},
      {" supprimé", 3000000000, " supprimés"},
      {"", 0, ""},
      {"", 5, ""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(PluralS(test.word, test.count), test.result) << test.word << " " << test.count;
  }
}

TEST(ExtractFilterPatternTest, TakesTheTextInsideTheFirstParentheses) {
  struct Case {
    const char* entry;
    const char* pattern;
  };
  const Case cases[] = {
      {"Images (*.jpg)", "*.jpg"},
      {"X (a)b)", "a"},
      {"Cache (XP) (cache.db)", "XP"},
      {"No parenthesis", ""},
      {"Open (*.tmp", ""},
      {"Closed before ) (x", ""},
      {"Wrong order )(", ""},
      {" ( *.tmp )", " *.tmp "},
      {"Empty ()", ""},
      {"Nested ((a)b)", "(a"},
      {"Vidéos (*.avi)", "*.avi"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ExtractFilterPattern(test.entry), test.pattern) << test.entry;
  }
}

}  // namespace
}  // namespace core
