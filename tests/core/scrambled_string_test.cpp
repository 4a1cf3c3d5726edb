/*
 * Checks the storage that keeps certain texts unreadable in the executable: a text becomes a
 * record of a length byte and masked bytes, and Unscramble restores it. The first tests fix the
 * record's layout and the round trip, the next ones the form of two stored texts, and the last
 * searches the running program for plain copies.
 */
#include "core/ScrambledString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "core/StoredStrings.h"
#include "core/TextHelpers.h"
#include "core/Wildcard.h"

namespace core {
namespace {

TEST(ScrambledStringTest, StoresTheLengthThenMaskedBytesPaddedToTheCapacity) {
  constexpr ScrambledString<9> stored{"abc"};
  const auto& record = stored.Record();
  ASSERT_EQ(record.size(), 10u);
  EXPECT_EQ(record[0], 3);
  EXPECT_NE(record[1], 'a');
  // Both bytes carry the same mask, which cancels out under XOR, so this holds whatever the mask's
  // value is.
  EXPECT_EQ(record[1] ^ record[2], 'a' ^ 'b');
  // Bytes 0 to 3 hold the length and "abc"; the padding after them is plain zero, not masked.
  EXPECT_TRUE(std::all_of(record.begin() + 4, record.end(), [](auto byte) { return byte == 0; }));
  EXPECT_EQ(Unscramble(stored), "abc");
}

TEST(ScrambledStringTest, UnscramblesEveryLengthUpToTheCapacity) {
  EXPECT_EQ(Unscramble(ScrambledString<4>{""}), "");
  EXPECT_EQ(Unscramble(ScrambledString<4>{".xyz"}), ".xyz");
  // Capacity counts bytes, not characters: "é" takes two in UTF-8, so this text needs 7. The texts
  // of 4 and 57 bytes fill their records exactly.
  EXPECT_EQ(Unscramble(ScrambledString<15>{"Défaut"}), "Défaut");
  EXPECT_EQ(
      Unscramble(ScrambledString<57>{"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTU"}),
      "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTU");
}

TEST(ScrambledStringTest, ReadsNoFurtherThanTheRecordHolds) {
  // The length byte claims 200 but two bytes follow, so reading must stop at the record's end. An
  // empty record lacks even the length byte.
  const std::uint8_t record[] = {200, 'a' ^ ScrambleMask, 'b' ^ ScrambleMask};
  EXPECT_EQ(UnscrambleRecord(record), "ab");
  EXPECT_EQ(UnscrambleRecord({}), "");
}

TEST(StoredStringsTest, BuiltInEntryIsAFilterEntryForThumbnailCaches) {
  const std::string entry = Unscramble(BuiltInFilterEntry);
  const std::string pattern = ExtractFilterPattern(entry);
  ASSERT_FALSE(pattern.empty());
  const std::string suffix = " (" + pattern + ")";
  ASSERT_GT(entry.size(), suffix.size());
  EXPECT_EQ(entry.substr(entry.size() - suffix.size()), suffix);
  EXPECT_TRUE(MatchWildcard("thumbs.db", pattern));
}

// Its length is checked when it is stored; what it holds is checked here.
TEST(StoredStringsTest, OptionsFileExtensionIsADotAndLettersOrDigits) {
  const std::string extension = Unscramble(OptionsFileExtension);
  ASSERT_GE(extension.size(), 2u);
  EXPECT_EQ(extension.front(), '.');
  for (const char character : extension.substr(1)) {
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(character))) << extension;
  }
}

TEST(StoredStringsTest, PlainTextIsNotInTheExecutable) {
  std::ifstream stream("/proc/self/exe", std::ios::binary);
  // On Linux this path leads to the binary of the running process, here the test program itself.
  const std::string executable{std::istreambuf_iterator<char>(stream),
                               std::istreambuf_iterator<char>()};
  ASSERT_FALSE(executable.empty());
  // Shows that the search finds a text that the executable does hold.
  static const char held[] = "a text this test keeps in its executable";
  ASSERT_NE(executable.find(held), std::string::npos);
  EXPECT_EQ(executable.find(Unscramble(BuiltInFilterEntry)), std::string::npos);
  EXPECT_EQ(executable.find(Unscramble(PolicyKeyPath)), std::string::npos);
  EXPECT_EQ(executable.find(Unscramble(NetworkLocationsSwitchName)), std::string::npos);
}

}  // namespace
}  // namespace core
