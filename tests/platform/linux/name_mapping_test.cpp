/*
 * Checks the translation between Unix file names and DOS names in both directions, then the
 * splitting of DOS paths into a drive letter and components. The mapping tests are built around
 * one property: a name turned into its DOS form must come back byte for byte, and a DOS name that
 * the mapping would not produce is refused. The path tests work on strings alone and touch no
 * disk.
 */
#include <gtest/gtest.h>

#include "platform/linux/DosPath.h"
#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {
namespace {

struct MappingCase {
  std::string unixName;
  std::string dosName;
};

TEST(NameMapping, MapsWhatDosCannotHoldAndBack) {
  // A character DOS forbids, or a byte that is not valid UTF-8, becomes U+F000 plus its value: ":"
  // is 0x3A and gives U+F03A, the stray byte 0xE9 gives U+F0E9. In the last case U+F03A is itself
  // the bytes EF 80 BA, so each byte is mapped on its own.
  const MappingCase cases[] = {
      {"Thumbs.db", "Thumbs.db"},
      {"été.jpg", "été.jpg"},
      {"a:b", "a\uF03Ab"},
      {"why?*", "why\uF03F\uF02A"},
      {"<\"|>\\", "\uF03C\uF022\uF07C\uF03E\uF05C"},
      {"tab\there", "tab\uF009here"},
      {"latin1-\xE9t\xE9", "latin1-\uF0E9t\uF0E9"},
      {"cut-\xC3", "cut-\uF0C3"},
      // A name that already holds a character of the mapped range keeps it apart from the
      // name that character would stand for.
      {"a\uF03Ab", "a\uF0EF\uF080\uF0BAb"},
  };
  for (const MappingCase& mapping : cases) {
    EXPECT_EQ(UnixNameToDos(mapping.unixName), mapping.dosName) << mapping.unixName;
    EXPECT_EQ(DosNameToUnix(mapping.dosName), mapping.unixName) << mapping.dosName;
  }
}

// "a:b" and "x*" hold characters the mapping would have replaced, and U+F041 stands for "A", which
// is never mapped; accepting them would give one file two DOS names.
TEST(NameMapping, RefusesDosNamesNoUnixNameMapsTo) {
  // A mapped NUL or a "/" would name a shorter path or another folder's file.
  const std::string refused[] = {"a:b",    "x*", "\uF041",       "a\uF02Fb", "\xFF",
                                 "\uF000", "0/", "SUB\uF000zzz", "a/b"};
  for (const std::string& dosName : refused) {
    EXPECT_FALSE(DosNameToUnix(dosName).has_value()) << dosName;
  }
}

TEST(DosPath, NormalisesComponents) {
  struct Case {
    std::string path;
    bool valid;
    char letter;
    std::vector<std::string> components;
  };
  // Repeated separators and "." vanish, and ".." at the root stays there: after "Data" is removed,
  // the two further ".." have nothing to take away, leaving "Photos". A component may have 255
  // characters but not 256.
  const Case cases[] = {
      {.path = "C:\\", .valid = true, .letter = 'C', .components = {}},
      {.path = "c:", .valid = true, .letter = 'C', .components = {}},
      {.path = "d:\\Data\\Photos\\",
       .valid = true,
       .letter = 'D',
       .components = {"Data", "Photos"}},
      {.path = "D:/Data//Photos", .valid = true, .letter = 'D', .components = {"Data", "Photos"}},
      {.path = "D:\\Data\\.\\..\\..\\..\\Photos",
       .valid = true,
       .letter = 'D',
       .components = {"Photos"}},
      {.path = "", .valid = false, .letter = 0, .components = {}},
      {.path = "Data\\Photos", .valid = false, .letter = 0, .components = {}},
      {.path = "1:\\Data", .valid = false, .letter = 0, .components = {}},
      {.path = "C:\\" + std::string(256, 'x'), .valid = false, .letter = 0, .components = {}},
      {.path = "C:\\" + std::string(255, 'x'),
       .valid = true,
       .letter = 'C',
       .components = {std::string(255, 'x')}},
      {.path = "C:\\*.txt", .valid = false, .letter = 0, .components = {}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseDosPath(c.path);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.path;
    // The letter and components of a refused path are placeholders and are not compared.
    if (parsed) {
      EXPECT_EQ(parsed->letter, c.letter) << c.path;
      EXPECT_EQ(parsed->components, c.components) << c.path;
    }
  }
}

// Only a pattern matching everything yields a folder, which keeps its trailing backslash; "*.db"
// yields nothing.
TEST(DosPath, TakesTheFolderOfAFindPattern) {
  EXPECT_EQ(FolderOfFindPattern("C:\\DATA\\*.*"), "C:\\DATA\\");
  EXPECT_EQ(FolderOfFindPattern("C:\\*"), "C:\\");
  EXPECT_FALSE(FolderOfFindPattern("C:\\DATA\\*.db").has_value());
}

}  // namespace
}  // namespace platform::linux_fs
