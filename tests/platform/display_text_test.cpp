#include "platform/DisplayText.h"

#include <gtest/gtest.h>

#include <QChar>
#include <string>

#include "platform/TextEncoding.h"
#include "platform/linux/NameMapping.h"

namespace {

std::string Utf8(char32_t code) {
  std::string text;
  platform::AppendUtf8(text, code);
  return text;
}

const std::string Fsi = Utf8(0x2068);
const std::string Pdi = Utf8(0x2069);

struct ShownCase {
  const char* what;
  std::string dosPath;
  std::string shown;
};

class DisplayPathTest : public testing::TestWithParam<ShownCase> {};

TEST_P(DisplayPathTest, ShowsEachNameSoThatNothingHidesOrReorders) {
  EXPECT_EQ(platform::DisplayPath(GetParam().dosPath), GetParam().shown) << GetParam().what;
}

// The Unix name as the platform presents it, then as it is drawn.
std::string Mapped(const std::string& unixName) {
  return platform::linux_fs::UnixNameToDos(unixName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayPathTest,
    testing::Values(
        ShownCase{"plain path", "C:\\DATA\\Thumbs.db", "C:\\DATA\\Thumbs.db"},
        ShownCase{"accented names stay", "C:\\Élodie\\vidéo.mp4", "C:\\Élodie\\vidéo.mp4"},
        ShownCase{"right-to-left override", "C:\\rlo" + Utf8(0x202E) + "txt.exe",
                  "C:\\rlo‹U+202E›txt.exe"},
        ShownCase{"zero-width joiner", "C:\\a" + Utf8(0x200D) + "b", "C:\\a‹U+200D›b"},
        ShownCase{"byte-order mark", "C:\\" + Utf8(0xFEFF) + "x", "C:\\‹U+FEFF›x"},
        ShownCase{"tag character", "C:\\x" + Utf8(0xE0041), "C:\\x‹U+E0041›"},
        ShownCase{"line separator", "C:\\a" + Utf8(0x2028) + "b", "C:\\a‹U+2028›b"},
        ShownCase{"C1 control", "C:\\a" + Utf8(0x85) + "b", "C:\\a‹U+0085›b"},
        ShownCase{"mapped colon", "C:\\" + Mapped("colon:name.txt"), "C:\\colon‹:›name.txt"},
        ShownCase{"mapped question mark", "C:\\" + Mapped("quest?name.txt"),
                  "C:\\quest‹?›name.txt"},
        ShownCase{"every other mapped character", "C:\\" + Mapped("\\*|<>\""),
                  "C:\\‹\\›‹*›‹|›‹<›‹>›‹\"›"},
        ShownCase{"mapped control characters", "C:\\" + Mapped("tab\tbell\x07 del\x7F"),
                  "C:\\tab‹0x09›bell‹0x07› del‹0x7F›"},
        ShownCase{"bytes that are not UTF-8", "C:\\" + Mapped("caf\xE9\xFF"),
                  "C:\\caf‹0xE9›‹0xFF›"},
        ShownCase{"a name holding a private-use character", "C:\\" + Mapped("\xEF\x80\xBA"),
                  "C:\\‹0xEF›‹0x80›‹0xBA›"},
        ShownCase{"not UTF-8 in the DOS path itself", std::string("C:\\a\xC3"), "C:\\a‹0xC3›"},
        ShownCase{"right-to-left folder isolated from the names around it",
                  "C:\\" + Utf8(0x05D0) + Utf8(0x05D1) + "\\2024\\x.txt\\",
                  Fsi + "C:" + Pdi + "\\" + Fsi + Utf8(0x05D0) + Utf8(0x05D1) + Pdi + "\\" + Fsi +
                      "2024" + Pdi + "\\" + Fsi + "x.txt" + Pdi + "\\"},
        ShownCase{"right-to-left override inside right-to-left text",
                  "C:\\" + Utf8(0x0627) + Utf8(0x202E) + "\\f",
                  Fsi + "C:" + Pdi + "\\" + Fsi + Utf8(0x0627) + "‹U+202E›" + Pdi + "\\" + Fsi +
                      "f" + Pdi}));

// The tables are ours, so that the helper needs no Qt; what they must agree with is the Unicode
// data Qt draws with.
TEST(DisplayTextUnicodeTest, EveryInvisibleCharacterOfQtIsShownAndNoVisibleOneIs) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const QChar::Category category = QChar::category(code);
    const bool invisible = category == QChar::Other_Control || category == QChar::Other_Format ||
                           category == QChar::Separator_Line ||
                           category == QChar::Separator_Paragraph;
    if (invisible) {
      EXPECT_TRUE(platform::IsInvisibleControl(code)) << std::hex << static_cast<unsigned>(code);
    } else if (platform::IsInvisibleControl(code)) {
      // A newer Unicode than Qt's may add format characters where Qt knows none yet.
      EXPECT_EQ(category, QChar::Other_NotAssigned) << std::hex << static_cast<unsigned>(code);
    }
  }
}

TEST(DisplayTextUnicodeTest, EveryRightToLeftCharacterOfQtIsolatesItsPath) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const QChar::Direction direction = QChar::direction(code);
    // The right-to-left mark and the Arabic letter mark are shown by their number instead.
    if ((direction == QChar::DirR || direction == QChar::DirAL) &&
        !platform::IsInvisibleControl(code)) {
      EXPECT_TRUE(platform::IsRightToLeft(code)) << std::hex << static_cast<unsigned>(code);
    }
  }
  EXPECT_FALSE(platform::IsRightToLeft(U'a'));
  EXPECT_FALSE(platform::IsRightToLeft(U'é'));
}

TEST(DisplayTextTest, VisibleNameLeavesBackslashesToThePathAndShowsNamesAlone) {
  EXPECT_EQ(platform::VisibleName("a\\b"), "a\\b");
  EXPECT_EQ(platform::VisibleName(Mapped("a:b") + Utf8(0x202E)), "a‹:›b‹U+202E›");
  // What is shown is shown again unchanged: a shortened text can be passed through once more.
  const std::string shown = platform::DisplayPath("C:\\" + Mapped("x?\x01") + Utf8(0x200B));
  EXPECT_EQ(platform::DisplayPath(shown), shown);
}

// A Unix path: its names are parted by slashes, and a backslash is a character of a name.
TEST(DisplayTextTest, AUnixPathIsShownNameByNameBetweenItsSlashes) {
  EXPECT_EQ(platform::DisplayPath("/srv/\x1B]0;titre\x07/a\\b", '/'),
            "/srv/‹U+001B›]0;titre‹U+0007›/a\\b");
  EXPECT_EQ(platform::DisplayPath("/" + Utf8(0x05D0) + "/x\\y", '/'),
            "/" + Fsi + Utf8(0x05D0) + Pdi + "/" + Fsi + "x\\y" + Pdi);
}

}  // namespace
