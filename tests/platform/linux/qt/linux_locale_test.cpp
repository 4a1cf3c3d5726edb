#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/linux/qt/LinuxLocale.h"

namespace platform::linux_fs {
namespace {

class LinuxLocaleTest : public testing::Test {
 protected:
  ~LinuxLocaleTest() override { QLocale::setDefault(m_savedDefault); }

  LinuxLocale m_locale;
  QLocale m_savedDefault;
};

TEST_F(LinuxLocaleTest, MapsCaseOneCharacterAtATime) {
  struct Case {
    std::string text;
    std::string lower;
    std::string upper;
  };
  const Case cases[] = {
      {"Thumbs.DB", "thumbs.db", "THUMBS.DB"},
      {"ÉCOLE", "école", "ÉCOLE"},
      {"Ça Été", "ça été", "ÇA ÉTÉ"},
      {"ΣΊΣΥΦΟΣ", "σίσυφοσ", "ΣΊΣΥΦΟΣ"},
      // "ß" has no one-character capital: it stays, so the upper-cased name still names the file.
      {"Straße", "straße", "STRAßE"},
      // Private-use characters stand for characters a DOS name cannot hold.
      {"a\uF03Ab\uF02A", "a\uF03Ab\uF02A", "A\uF03AB\uF02A"},
      // Bytes that are not UTF-8 are kept as they are.
      {"Ab\xFF\xC3", "ab\xFF\xC3", "AB\xFF\xC3"},
      {"", "", ""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(m_locale.ToLower(test.text), test.lower) << test.text;
    EXPECT_EQ(m_locale.ToUpper(test.text), test.upper) << test.text;
  }
}

TEST_F(LinuxLocaleTest, SortsIgnoringCase) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  std::vector<std::string> names = {"gamma", "beta", "Alpha", "Beta2"};
  std::sort(names.begin(), names.end(), [this](const std::string& left, const std::string& right) {
    return m_locale.CompareIgnoreCase(left, right) < 0;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Beta2", "gamma"}));
  EXPECT_EQ(m_locale.CompareIgnoreCase("ÉCOLE", "école"), 0);
  EXPECT_LT(m_locale.CompareIgnoreCase("ecole", "ÉCOLE2"), 0);
}

// Swedish sorts "ä" after "z", German with "a": the collation must follow the default locale
// when it changes.
TEST_F(LinuxLocaleTest, CollationFollowsTheDefaultLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_GT(m_locale.CompareIgnoreCase("Zebra", "ärlig"), 0);
  QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
  EXPECT_LT(m_locale.CompareIgnoreCase("Zebra", "ärlig"), 0);
}

TEST_F(LinuxLocaleTest, ThousandsSeparatorComesFromTheDefaultLocale) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  const std::string french = m_locale.ThousandsSeparator();
  EXPECT_TRUE(french == "\u202F" || french == "\u00A0") << french;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(m_locale.ThousandsSeparator(), ",");
}

}  // namespace
}  // namespace platform::linux_fs
