#include <gtest/gtest.h>

#include <QChar>
#include <string>
#include <utility>

#include "platform/linux/CaseFolding.h"
#include "platform/linux/UnicodeCase.h"

namespace platform::linux_fs {
namespace {

// Case is mapped from the C library's tables so that the command line loads no Qt, while the
// window sorts and formats through Qt: the two must agree wherever Qt maps a character. (Qt leaves
// alone the few characters whose full mapping takes several characters, "ᾀ" upper-cased "ἈΙ", where
// the tables give Unicode's simple mapping, "ᾈ".)
TEST(UnicodeCaseTest, AgreesWithQtWhereverQtMapsACharacter) {
  int disagreements = 0;
  for (char32_t character = 0; character <= 0x10FFFF && disagreements < 10; ++character) {
    for (const auto& [ours, qt] : {std::pair{SimpleUpper(character), QChar::toUpper(character)},
                                   std::pair{SimpleLower(character), QChar::toLower(character)}}) {
      if (qt != character && ours != qt) {
        ++disagreements;
        ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(character) << ": U+"
                      << static_cast<unsigned>(ours) << ", Qt U+" << static_cast<unsigned>(qt);
      }
    }
  }
}

// Two characters are the same regardless of case exactly when Qt's case folding says so.
TEST(UnicodeCaseTest, FoldsCharactersTogetherExactlyAsQtFoldsThem) {
  int disagreements = 0;
  for (char32_t character = 0; character <= 0x10FFFF && disagreements < 10; ++character) {
    const char32_t qtFolded = QChar::toCaseFolded(character);
    if (SimpleFold(qtFolded) != SimpleFold(character) ||
        QChar::toCaseFolded(SimpleFold(character)) != qtFolded) {
      ++disagreements;
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(character) << " folds to U+"
                    << static_cast<unsigned>(SimpleFold(character)) << ", Qt U+"
                    << static_cast<unsigned>(qtFolded);
    }
  }
}

TEST(UnicodeCaseTest, ComparesNamesIgnoringCaseAsFoldedCharacters) {
  struct Case {
    std::string left;
    std::string right;
    bool equal;
  };
  const Case cases[] = {
      {"THUMBS.DB", "thumbs.db", true},
      {"École", "éCOLE", true},
      // Final and medial sigma fold together, as do the long s and s, the Kelvin sign and k.
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"ſ", "S", true},
      {"ı", "I", false},
      {"İ", "i", false},
      {"\u212A", "k", true},
      {"Straße", "STRASSE", false},
      {"e", "é", false},
      {"ab", "abc", false},
      // Different bytes that are not UTF-8 stay different.
      {"a\xFF", "a\xFE", false},
      {"a\xFF", "A\xFF", true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(EqualIgnoringCase(test.left, test.right), test.equal)
        << test.left << " / " << test.right;
  }
}

TEST(UnicodeCaseTest, UpperCaseKeysMapOneCharacterAtATime) {
  EXPECT_EQ(UpperCaseKey("dossier é"), "DOSSIER É");
  EXPECT_EQ(UpperCaseKey("ǆemal straße"), "ǄEMAL STRAßE");
  EXPECT_EQ(UpperCaseKey("ωmega"), "ΩMEGA");
  EXPECT_EQ(UpperCaseKey("ab\xFF"), "AB\xFF");
}

}  // namespace
}  // namespace platform::linux_fs
