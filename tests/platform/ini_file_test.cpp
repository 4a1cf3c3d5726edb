/*
 * Runs TIniFile against real files in a temporary folder made anew for each test. The reading
 * tests write raw bytes and check the decoded sections, keys and numbers; the writing tests change
 * a key and compare the whole file byte for byte, so that a disturbed neighbouring line shows. The
 * last ones cover links, permissions and failures, where the old contents must survive and
 * IniWriteError must carry the path and the cause.
 */
#include "platform/IniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ini_file_test.XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer,
    // and the pattern holds the real path only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }

  void TearDown() override { fs::remove_all(m_folder); }

  std::string FilePath() const { return (m_folder / "test.ini").string(); }

  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the bytes are there for the next reader. Binary mode keeps line ends as given.
  void WriteFile(const std::string& bytes) const {
    std::ofstream(FilePath(), std::ios::binary) << bytes;
  }

  std::string ReadFile() const {
    std::ifstream stream(FilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  }

  fs::path m_folder;
};

TEST_F(IniFileTest, ReadsOddFilesWithoutHarm) {
  using namespace std::string_literals;
  // Values are expected as key=value with the blanks around both parts removed, in file order.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> values;
  };
  // Names match without regard to case, accents included, and the first one wins: "k=first" hides
  // "K=second", and a second [S] is not merged, so its j is absent. Bytes that are not UTF-8 are
  // read as Windows-1252, where E9 is é and 80 is €. In the big-endian row D83D DE00 is a
  // surrogate pair for a single character, U+1F600. Literals holding NUL need the s suffix, or
  // they would end at the first one.
  const Case cases[] = {
      {"empty file", "", {}},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", {"k=v"}},
      {"CR LF line ends", "[S]\r\nk=v\r\nj = w \r\n", {"k=v", "j=w"}},
      {"lone CR line ends", "[S]\rk=v\rj=w\r", {"k=v", "j=w"}},
      {"mixed line ends", "[S]\nk=v\r\nj=w\rl=x", {"k=v", "j=w", "l=x"}},
      {"no final line end", "[S]\nk=v", {"k=v"}},
      {"lines without =", "[S]\nnoise\n=orphan\nk=v\n", {"k=v"}},
      {"text before the first section", "k=before\nfree text\n[S]\nk=v\n", {"k=v"}},
      {"comments", "[S]\n;k=z\n  ; j=y\nk=v\n", {"k=v"}},
      {"blanks and tabs", "  [ S ]  \n\t k \t=\t v w \t\n", {"k=v w"}},
      {"value holding =", "[S]\nk=a=b\n", {"k=a=b"}},
      {"header without ]", "[S\nk=v\n", {"k=v"}},
      {"section after others", "[A]\nk=a\n[S]\nk=v\n[B]\nk=b\n", {"k=v"}},
      {"section in another case", "[s]\nK=v\n", {"K=v"}},
      {"repeated key", "[S]\nk=first\nK=second\nj=w\n", {"k=first", "j=w"}},
      {"repeated accented key", "[S]\nÉté=first\nété=second\n", {"Été=first"}},
      {"repeated section", "[S]\nk=v\n[S]\nk=other\nj=w\n", {"k=v"}},
      {"NUL bytes", "[S]\nk=a\0b\n\0\0\nj=w\n"s, {"k=a\0b"s, "j=w"}},
      {"Windows-1252", "[S]\nVid\xE9os=*.avi\n\x80=\x9C\n", {"Vidéos=*.avi", "€=œ"}},
      {"UTF-8", "[S]\nVidéos=*.avi\n", {"Vidéos=*.avi"}},
      {"UTF-16 little-endian", "\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0\n\0"s, {"k=é"}},
      {"UTF-16 big-endian", "\xFE\xFF\0[\0S\0]\0\n\0k\0=\xD8\x3D\xDE\x00"s, {"k=😀"}},
  };
  for (const Case& test : cases) {
    WriteFile(test.bytes);
    EXPECT_THAT(TIniFile(FilePath()).ReadSectionValues("S"), ElementsAreArray(test.values))
        << test.what;
  }
}

TEST_F(IniFileTest, ReadsAVeryLongLineAndRandomBinaryData) {
  const std::string longValue(1 << 20, 'x');
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 generator(20240521);
  std::string noise(1 << 16, '\0');
  for (char& byte : noise) {
    byte = static_cast<char>(generator());
  }
  // The line break before [S] ends whatever line the noise left open; without it the header would
  // be part of that line.
  WriteFile(noise + "\n[S]\nlong=" + longValue + "\nk=v\n" + noise);
  const TIniFile file(FilePath());
  EXPECT_EQ(file.ReadString("S", "long", ""), longValue);
  EXPECT_EQ(file.ReadString("s", "K", ""), "v");
}

// Opening a file that does not exist is no error: reads give the caller's default.
TEST_F(IniFileTest, AMissingFileReadsAsEmpty) {
  const TIniFile file(FilePath());
  EXPECT_FALSE(file.FileExists());
  EXPECT_FALSE(file.SectionExists("S"));
  EXPECT_EQ(file.ReadString("S", "k", "default"), "default");
  EXPECT_EQ(file.ReadInteger("S", "k", 7), 7);
  EXPECT_TRUE(file.ReadSectionValues("S").empty());
}

TEST_F(IniFileTest, ReadsPresentKeysAndDefaultsForMissingOnes) {
  WriteFile("[S]\nempty=\nk=v\n[T]\n");
  const TIniFile file(FilePath());
  EXPECT_TRUE(file.FileExists());
  EXPECT_TRUE(file.SectionExists("s"));
  EXPECT_TRUE(file.SectionExists("T"));
  EXPECT_FALSE(file.SectionExists("U"));
  // A key that is present but empty gives its empty value; the default is for absent keys only.
  EXPECT_EQ(file.ReadString("S", "empty", "default"), "");
  EXPECT_EQ(file.ReadString("S", "missing", "default"), "default");
  EXPECT_EQ(file.ReadString("T", "k", "default"), "default");
}

TEST_F(IniFileTest, ReadsDecimalAndHexadecimalIntegersOnly) {
  // Hexadecimal may fill all 32 bits and wraps to negative, so 0xFFFFFFFF is -1, while decimal
  // must fit the signed range, so 2147483648 is refused. Text left over after the number refuses
  // the whole value. The default, 99, is no row's own value, so it can only mean a refusal.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"12", 12},
      {" 42 ", 42},
      {"-7", -7},
      {"+7", 7},
      {"0", 0},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"0xFFFFFFFF", -1},
      {"0x80000000", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"007", 7},
      {"0x100000000", 99},
      {"2147483648", 99},
      {"-2147483649", 99},
      {"12abc", 99},
      {"abc", 99},
      {"", 99},
      {"0x", 99},
      {"0xG", 99},
      {"1.5", 99},
      {"--1", 99},
      {"1 2", 99},
      {"-", 99},
  };
  for (const auto& [value, expected] : cases) {
    WriteFile(std::string("[S]\nk=") + value + "\n");
    EXPECT_EQ(TIniFile(FilePath()).ReadInteger("S", "k", 99), expected) << "'" << value << "'";
  }
  // A number is true unless it is zero. A word is no number, so it gives the default, which is why
  // it is read with both.
  WriteFile("[S]\nzero=0\ntwo=2\nword=yes\n");
  const TIniFile file(FilePath());
  EXPECT_FALSE(file.ReadBool("S", "zero", true));
  EXPECT_TRUE(file.ReadBool("S", "two", false));
  EXPECT_TRUE(file.ReadBool("S", "word", true));
  EXPECT_FALSE(file.ReadBool("S", "word", false));
}

TEST_F(IniFileTest, WritesInPlaceAndKeepsEveryOtherLine) {
  // The blanks around Splitter, the unparsable line and the missing final line end are there to
  // show what a write touches: the changed line is written afresh as key=value, the others stay.
  WriteFile(
      "; header comment\n"
      "orphan=1\n"
      "[Interface]\n"
      "NormPos=10,20,810,620\n"
      "[Options]\n"
      "  Splitter = 270  \n"
      "; a comment\n"
      "Unknown=keep\n"
      "garbage line\n"
      "\n"
      "\n"
      "[Last]\n"
      "x=y");
  TIniFile file(FilePath());
  // The names differ in case from the file's, and the file's own spelling, Splitter, is kept. The
  // new key AllDrives goes below the last line of its section that is not blank, ahead of the two
  // empty lines. A new section goes at the end, after a blank line, once x=y has been given its
  // line end.
  file.WriteInteger("OPTIONS", "splitter", 312);
  file.WriteBool("OPTIONS", "AllDrives", true);
  file.WriteString("New", "Key", "Valeur é");
  EXPECT_EQ(ReadFile(),
            "; header comment\n"
            "orphan=1\n"
            "[Interface]\n"
            "NormPos=10,20,810,620\n"
            "[Options]\n"
            "Splitter=312\n"
            "; a comment\n"
            "Unknown=keep\n"
            "garbage line\n"
            "AllDrives=1\n"
            "\n"
            "\n"
            "[Last]\n"
            "x=y\n"
            "\n"
            "[New]\n"
            "Key=Valeur é\n");
  // The object that wrote must also read its own changes.
  EXPECT_EQ(file.ReadInteger("Options", "Splitter", 0), 312);
  EXPECT_EQ(file.ReadString("new", "key", ""), "Valeur é");
}

TEST_F(IniFileTest, WritesTheFirstOfRepeatedKeysAndSections) {
  WriteFile("[S]\nk=1\nk=2\n[S]\nk=3\n");
  TIniFile file(FilePath());
  file.WriteString("S", "k", "new");
  EXPECT_EQ(ReadFile(), "[S]\nk=new\nk=2\n[S]\nk=3\n");
}

TEST_F(IniFileTest, KeepsTheFilesLineEndsAndWritesUtf8) {
  WriteFile("[S]\r\nVid\xE9os=*.avi\r\nk=v\r\n");
  TIniFile file(FilePath());
  file.WriteString("S", "k", "w");
  // The E9 byte comes back as a two-byte UTF-8 é, although only k was written: the file is
  // converted as a whole.
  EXPECT_EQ(ReadFile(), "[S]\r\nVidéos=*.avi\r\nk=w\r\n");

  // The file changes behind the open object, and the next write must start from the new contents,
  // not from what was read before. The byte-order mark goes, and the added line takes the lone CR
  // found in the file.
  WriteFile("\xEF\xBB\xBF[S]\rk=v");
  file.WriteString("S", "j", "x");
  EXPECT_EQ(ReadFile(), "[S]\rk=v\rj=x\r");
}

TEST_F(IniFileTest, ALineBreakInAValueNeverMakesAnotherLine) {
  TIniFile file(FilePath());
  file.WriteString("S", "k", "a\r\n[Evil]\nx=1");
  EXPECT_FALSE(file.SectionExists("Evil"));
  // Each CR or LF becomes one space, so the CR LF pair leaves two. Kept as they were, they would
  // have started a real [Evil] section.
  EXPECT_THAT(file.ReadSectionValues("S"), ElementsAre("k=a  [Evil] x=1"));
}

TEST_F(IniFileTest, ReplacesTheFileAtomicallyAndKeepsItsPermissions) {
  WriteFile("[S]\nk=v\n");
  // Owner-only rights differ from what a new file gets under the usual umask, so a replacement
  // made with default rights would show.
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write);
  TIniFile file(FilePath());
  file.WriteString("S", "k", "w");
  EXPECT_EQ(ReadFile(), "[S]\nk=w\n");
  EXPECT_EQ(fs::status(FilePath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // One entry means that only test.ini is left.
  const auto entries = std::distance(fs::directory_iterator(m_folder), fs::directory_iterator());
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST_F(IniFileTest, WritesThroughASymbolicLink) {
  WriteFile("[S]\nk=v\n");
  const fs::path link = m_folder / "link.ini";
  fs::create_symlink(FilePath(), link);
  TIniFile file(link.string());
  file.WriteString("S", "k", "w");
  // is_symlink looks at the link itself. Renaming a new file over the link's path would have
  // turned it into a plain file and left the target stale.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(), "[S]\nk=w\n");
}

TEST_F(IniFileTest, WritesThroughADanglingLinkIntoTheFileItNames) {
  fs::create_directory(m_folder / "real");
  const fs::path link = m_folder / "link.ini";
  // The target is relative, so it has to be resolved from the link's folder and not from the
  // working directory. The file does not exist yet; its folder does.
  fs::create_symlink("real/options.ini", link);
  TIniFile(link.string()).WriteString("S", "k", "w");
  EXPECT_TRUE(fs::is_symlink(link));
  std::ifstream target(m_folder / "real" / "options.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "[S]\nk=w\n");
}

// Runs `write` as a user without the rights of the current one when running as root (whom no
// permission stops); exits the child with 0 when the write raised IniWriteError.
bool WriteFailsWithoutReadPermission(const std::function<void()>& write) {
  if (geteuid() != 0) {
    try {
      write();
    } catch (const IniWriteError&) {
      return true;
    }
    return false;
  }
  // The rights are dropped in a child because a process that has given up root this way cannot
  // take it back for the remaining tests.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user is changed, the process may no longer change its group.
    if (setgid(65534) != 0 || setuid(65534) != 0) {
      // _exit skips the exit handlers and buffers inherited from the parent, which would otherwise
      // run or be written twice.
      _exit(2);
    }
    try {
      write();
    } catch (const IniWriteError&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal counts as a failure, as does any exit code but 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(IniFileTest, NeverWritesOverAFileItCannotRead) {
  WriteFile("[Interface]\nNormPos=1,2,3,4\n[OPTIONS]\nSplitter=300\n");
  // With the folder open to all, another user could put a new file in place of this one, so only
  // the unreadable file itself can stop the write. Taking it for empty would lose both sections.
  fs::permissions(m_folder, fs::perms::all);
  fs::permissions(FilePath(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  EXPECT_TRUE(WriteFailsWithoutReadPermission([&] {
    TIniFile(FilePath(), "C:\\PROGRAM\\Vignetrix.cfg").WriteString("OPTIONS", "k", "1");
  }));
  // The owner needs the read right back before the contents can be compared.
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(), "[Interface]\nNormPos=1,2,3,4\n[OPTIONS]\nSplitter=300\n");
}

TEST_F(IniFileTest, AFailedWriteNamesTheFileAndChangesNothing) {
  WriteFile("[S]\nk=v\n");
  // The folder stays writable, so replacing the file by a rename would succeed; the refusal has to
  // come from the file's own rights.
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(m_folder / "folder.ini");
  struct Case {
    std::string unixPath;
    std::string dosPath;
    std::errc cause;
  };
  // Each row fails for another reason or at another point, and Cause must tell them apart. An
  // empty Unix path stands for a DOS path whose drive has no folder behind it.
  const Case unwritable[] = {
      {(m_folder / "absent" / "test.ini").string(), "C:\\ABSENT\\test.ini",
       std::errc::no_such_file_or_directory},
      {(m_folder / "test.ini" / "below.ini").string(), "C:\\FILE\\below.ini",
       std::errc::not_a_directory},
      {FilePath(), "C:\\READONLY\\test.ini", std::errc::permission_denied},
      {(m_folder / "folder.ini").string(), "C:\\folder.ini", std::errc::is_a_directory},
      {"", "Z:\\NODRIVE\\test.ini", std::errc::no_such_file_or_directory},
  };
  for (const Case& c : unwritable) {
    TIniFile file(c.unixPath, c.dosPath);
    try {
      file.WriteString("S", "k", "w");
      ADD_FAILURE() << "no error writing " << c.unixPath;
    } catch (const IniWriteError& error) {
      // The message and Path give the DOS path, not the Unix one that was opened.
      EXPECT_EQ(error.what(), "Impossible d'écrire dans " + c.dosPath);
      EXPECT_EQ(error.Path(), c.dosPath);
      EXPECT_EQ(error.Cause(), std::make_error_code(c.cause)) << c.unixPath;
    }
  }
  EXPECT_EQ(ReadFile(), "[S]\nk=v\n");
  const auto entries = std::distance(fs::directory_iterator(m_folder), fs::directory_iterator());
  // The two entries are test.ini and folder.ini, so no failed attempt left a temporary file.
  EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace platform
