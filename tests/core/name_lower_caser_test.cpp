/*
 * Checks that NameLowerCaser lower-cases names as its locale does, and when KeepsLength promises
 * an unchanged byte length. The first test compares it with the Linux locale, passing twice over
 * the same names with one object. The second swaps in a locale that maps an ASCII letter to longer
 * text, so a fixed ASCII table would give wrong results.
 */
#include "core/NameLowerCaser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Locale.h"
#include "platform/linux/qt/LinuxLocale.h"

namespace core {
namespace {

TEST(NameLowerCaserTest, LowerCasesNamesAsTheLocaleDoes) {
  struct Case {
    std::string name;
    std::string lower;
    bool keepsLength;
  };
  // Only the all-ASCII names, the empty one included, expect keepsLength to be true. É and é both
  // take two bytes in UTF-8, yet such names expect false; the Kelvin sign really shrinks, from
  // three bytes to one.
  const std::vector<Case> cases = {
      {"Thumbs.DB", "thumbs.db", true},
      {"IMG_0001 (copie).JPG", "img_0001 (copie).jpg", true},
      {"ÉTÉ 2020.JPG", "été 2020.jpg", false},
      {"Été été ÉTÉ", "été été été", false},
      {"ΣΟΦΊΑ.TXT", "σοφία.txt", false},
      {"STRASSE Straße", "strasse straße", false},
      {"\u212AILO.DB", "kilo.db", false},  // the Kelvin sign, whose lower case is ASCII
      {"ДОКУМЕНТ 😀.DOC", "документ 😀.doc", false},
      {"CAF\xC9.DB", "caf\xC9.db", false},  // not UTF-8: the locale maps ASCII letters only
      {"", "", true},
  };
  platform::linux_fs::LinuxLocale locale;
  NameLowerCaser lowerCaser(locale);
  for (int round = 0; round < 2; ++round) {  // the second round reads remembered characters
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(lowerCaser.LowerCase(c.name), c.lower);
      EXPECT_EQ(lowerCaser.LowerCase(c.name), locale.ToLower(c.name));
      EXPECT_EQ(lowerCaser.KeepsLength(c.name), c.keepsLength);
    }
  }
}

// A locale in which capital I lower-cases to a dotless ı, two bytes in UTF-8, as in Turkish.
class DotlessLocale : public platform::Locale {
 public:
  std::string ToLower(const std::string& text) override {
    std::string lower;
    for (const char character : text) {
      if (character == 'I') {
        lower += "ı";
      } else if (character >= 'A' && character <= 'Z') {
        lower += static_cast<char>(character - 'A' + 'a');
      } else {
        lower += character;
      }
    }
    return lower;
  }
  std::string ToUpper(const std::string& text) override { return text; }
  int CompareIgnoreCase(const std::string&, const std::string&) override { return 0; }
  std::string ThousandsSeparator() override { return " "; }
};

TEST(NameLowerCaserTest, FollowsALocaleThatLowerCasesAsciiIntoLongerText) {
  DotlessLocale locale;
  NameLowerCaser lowerCaser(locale);

  EXPECT_EQ(lowerCaser.LowerCase("THUMBS.DB"), "thumbs.db");
  // Nine bytes become ten here, as ı takes two.
  EXPECT_EQ(lowerCaser.LowerCase("IMAGE.JPG"), "ımage.jpg");
  EXPECT_FALSE(lowerCaser.KeepsLength("THUMBS.DB"));
}

}  // namespace
}  // namespace core
