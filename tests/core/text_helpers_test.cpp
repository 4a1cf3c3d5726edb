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
      {.count = 0, .separator = " ", .text = "0 octet"},
      {.count = 1, .separator = " ", .text = "1 octet"},
      {.count = 2, .separator = " ", .text = "2 octets"},
      {.count = -1, .separator = " ", .text = "0 octet"},
      {.count = std::numeric_limits<std::int64_t>::min(), .separator = " ", .text = "0 octet"},
      {.count = 999, .separator = " ", .text = "999 octets"},
      {.count = 1000, .separator = " ", .text = "1 000 octets"},
      {.count = 1234567, .separator = " ", .text = "1 234 567 octets"},
      {.count = 123456789, .separator = " ", .text = "123 456 789 octets"},
      {.count = 123456789, .separator = ".", .text = "123.456.789 octets"},
      {.count = 123456789, .separator = "", .text = "123456789 octets"},
      {.count = 1234567, .separator = "\u202F", .text = "1\u202F234\u202F567 octets"},
      {.count = 2147483647, .separator = " ", .text = "2 147 483 647 octets"},
      {.count = 3221225472, .separator = " ", .text = "3 221 225 472 octets"},
      {.count = std::numeric_limits<std::int64_t>::max(),
       .separator = ",",
       .text = "9,223,372,036,854,775,807 octets"},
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
      {.language = QLocale::English,
       .territory = QLocale::UnitedStates,
       .text = "3,221,225,472 octets"},
      {.language = QLocale::German, .territory = QLocale::Germany, .text = "3.221.225.472 octets"},
      {.language = QLocale::French,
       .territory = QLocale::France,
       .text = "3\u202F221\u202F225\u202F472 octets"},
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
      {.word = " fichier", .count = 0, .result = " fichier"},
      {.word = " fichier", .count = 1, .result = " fichier"},
      {.word = " fichier", .count = 2, .result = " fichiers"},
      {.word = " détruit", .count = -5, .result = " détruit"},
      {.word = " supprimé", .count = 3000000000, .result = " supprimés"},
      {.word = "", .count = 0, .result = ""},
      {.word = "", .count = 5, .result = ""},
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
