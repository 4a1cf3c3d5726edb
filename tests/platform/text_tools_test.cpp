#include "platform/TextTools.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(TrimTest, DropsBlanksAtBothEndsOnly) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  // Every byte up to 32 is a blank; a byte past ASCII never is, whatever it means in a code page.
  const Case cases[] = {
      {"  a b \t", "a b"}, {"\x01\x1fx\r\n", "x"},     {"", ""},
      {" \t\r\n", ""},     {"\xa0x\xa0", "\xa0x\xa0"}, {"x", "x"},
      {"\x7fx", "\x7fx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Trim(c.text), c.trimmed) << c.text;
  }
}

TEST(TrimTest, DropsOnlyTheGivenBlanksWhenTold) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {" \tpath=/srv\r\t ", " \t", "path=/srv\r"},
      {"\r\n http://host \n", " \t\r\n", "http://host"},
      {"\x01 x \x01", " ", "\x01 x \x01"},
      {"   ", " ", ""},
      {"", " ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Trim(c.text, c.blanks), c.trimmed) << c.text;
  }
}

// Only the 26 letters change: the bytes beside them in the table, and every byte past ASCII (a
// Latin-1 "é" or a UTF-8 lead byte), stay as they are.
TEST(AsciiCaseTest, ChangesOnlyTheTwentySixLetters) {
  struct Case {
    char lower;
    char upper;
  };
  const Case letters[] = {{'a', 'A'}, {'m', 'M'}, {'z', 'Z'}};
  for (const Case& c : letters) {
    EXPECT_EQ(platform::AsciiUpper(c.lower), c.upper);
    EXPECT_EQ(platform::AsciiLower(c.upper), c.lower);
    EXPECT_EQ(platform::AsciiUpper(c.upper), c.upper);
    EXPECT_EQ(platform::AsciiLower(c.lower), c.lower);
  }
  for (const char other : {'@', '[', '`', '{', '0', ':', '\0', '\xe9', '\xc3', '\xff'}) {
    EXPECT_EQ(platform::AsciiUpper(other), other) << static_cast<int>(other);
    EXPECT_EQ(platform::AsciiLower(other), other) << static_cast<int>(other);
  }
}

}  // namespace
