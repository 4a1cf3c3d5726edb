/*
 * Checks the one-line JSON record that stands for a file in lists and logs. FormatRecord writes a
 * path, a size and an identity, ParseRecord reads them back or gives a problem text, and
 * FormatLogRecord puts a time before the same fields and an outcome after them. The tests go from
 * round trips over awkward path bytes to lines laid out by other writers, then to refused lines
 * with their exact messages, and end with the log's extra fields.
 */
#include "cli/FileRecord.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/TextEncoding.h"

namespace cli {
namespace {

using Basis = platform::FileIdentity::Basis;

// The values are basis, device, inode, size, seconds and nanoseconds. Size stays 0 because a birth
// identity is written without one: ParseRecord takes a size inside "identity" with the
// modification basis alone.
platform::FileIdentity BirthIdentity() {
  return {Basis::BirthTime, 2049, 1311, 0, 1718000000, 123456789};
}

// Compares the identity field by field, its size included, so a round trip must also bring back
// the 0 of a basis that does not write it.
bool SameRecord(const FileRecord& left, const FileRecord& right) {
  const auto& a = left.identity;
  const auto& b = right.identity;
  return left.path == right.path && left.size == right.size && a.basis == b.basis &&
         a.device == b.device && a.inode == b.inode && a.size == b.size && a.seconds == b.seconds &&
         a.nanoseconds == b.nanoseconds;
}

// A failed parse is reported with its problem, then an empty record is returned, so the caller's
// comparisons run without reading an empty optional.
FileRecord ReadBack(const std::string& line) {
  std::string problem;
  const auto record = ParseRecord(line, problem);
  EXPECT_TRUE(record.has_value()) << line << ": " << problem;
  return record.value_or(FileRecord{});
}

// Any byte a Linux name may hold comes back as it was, from a line that is itself one line of
// valid UTF-8 without a control character: what editors, grep and JSON readers take.
TEST(FileRecordTest, EveryByteOfAPathComesBackAsItWas) {
  std::vector<std::string> paths;
  // Byte 0 and "/" cannot be part of a Linux name, which leaves 254 paths. Each byte from 0x80 up
  // stands alone between "a" and "z", so it is not valid UTF-8 and has to be escaped.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '/') {
      paths.push_back("/srv/a" + std::string(1, static_cast<char>(byte)) + "z");
    }
  }
  for (const char* path :
       {"/srv/\xC3\xA9t\xC3\xA9.db", "/srv/\xF0\x9F\x98\x80", "/srv/\xED\xA0\x80 surrogate",
        "/srv/\xC3 cut", "/srv/\xE2\x80\xA8 line separator", "/srv/\"quoted\"\\back",
        "/srv/\\udc80 written out", "/srv/tab\there\r\n", "/"}) {
    paths.push_back(path);
  }
  for (const std::string& path : paths) {
    // One identity per basis: birth time, size with modification time, and unknown. The second has
    // seconds of -5, a time before 1970, so the sign must survive too.
    for (const platform::FileIdentity& identity :
         {BirthIdentity(), platform::FileIdentity{Basis::SizeAndModificationTime, 1, 2, 77, -5, 0},
          platform::FileIdentity{}}) {
      const FileRecord record{path, 77, identity};
      const std::string line = FormatRecord(record);
      EXPECT_TRUE(platform::IsValidUtf8(line)) << line;
      for (const char c : line) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, and would
        // wrongly count as a control character.
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
      }
      if (path == "/") {
        continue;  // written, but no file: read back, it is refused
      }
      EXPECT_TRUE(SameRecord(ReadBack(line), record)) << line;
      // The time and outcome that the log adds must not disturb the reading: a log line gives the
      // same record as a plain one.
      EXPECT_TRUE(SameRecord(ReadBack(FormatLogRecord(record, {"t", "trashed", "", "/x"})), record))
          << line;
    }
  }
}

// The line as a reader sees it, and as a script may write it: Python's json.dumps of
// os.fsdecode(path) writes a byte that is not UTF-8 as "\udcXX" and puts blanks after ":" and ",".
TEST(FileRecordTest, ReadsWhatOtherJsonWritersWrite) {
  EXPECT_EQ(FormatRecord({"/srv/a\xFF\n\"b", 7680, BirthIdentity()}),
            R"({"path":"/srv/a\udcff\n\"b","size":7680,"identity":{"basis":"birth",)"
            R"("device":2049,"inode":1311,"seconds":1718000000,"nanoseconds":123456789}})");
  const FileRecord fromPython =
      ReadBack(R"({"path": "/srv/\u00e9t\u00e9/\udcff\ud83d\ude00.db", "size": 10, )"
               R"("identity": {"nanoseconds": 5, "seconds": -1, "inode": 9, "device": 8, )"
               R"("size": 10, "basis": "modification"}}  )");
  EXPECT_EQ(fromPython.path, "/srv/\xC3\xA9t\xC3\xA9/\xFF\xF0\x9F\x98\x80.db");
  EXPECT_EQ(fromPython.identity.basis, Basis::SizeAndModificationTime);
  EXPECT_EQ(fromPython.identity.seconds, -1);
  EXPECT_EQ(fromPython.identity.size, 10u);
  // A null identity is accepted and means unknown, whereas leaving the key out is refused, as the
  // next test shows.
  EXPECT_EQ(ReadBack(R"({"path":"/a","size":0,"identity":null})").identity.basis, Basis::Unknown);
}

TEST(FileRecordTest, RefusesALineThatIsNoRecordSayingWhy) {
  // A valid identity shared by many cases, so that the fault lies in the rest of the line. Its
  // length counts: the prefix with path "/a" and size 1 takes 22 characters and this takes 77, so
  // a missing final brace is expected in column 100, and the stray "x" after brace and blank is in
  // column 102.
  const std::string identity =
      R"("identity":{"basis":"birth","device":1,"inode":2,"seconds":3,"nanoseconds":4})";
  struct Case {
    std::string line;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"/srv/Thumbs.db", "« { » attendu en colonne 1"},
      {R"({"path":"/a","size":1})", "il manque « path », « size » ou « identity »"},
      {R"({"pth":"/a","size":1,)" + identity + "}", "clé inconnue « pth »"},
      {R"({"path":"/a","path":"/b","size":1,)" + identity + "}", "clé « path » en double"},
      {R"({"path":"a/b","size":1,)" + identity + "}", "« path » doit être un chemin absolu"},
      {R"({"path":"/a/../b","size":1,)" + identity + "}",
       "« path » ne doit contenir ni nom vide, ni « . », ni « .. »"},
      {R"({"path":"/a//b","size":1,)" + identity + "}",
       "« path » ne doit contenir ni nom vide, ni « . », ni « .. »"},
      {R"({"path":"/a/","size":1,)" + identity + "}",
       "« path » ne doit contenir ni nom vide, ni « . », ni « .. »"},
      {R"({"path":"/a\u0000b","size":1,)" + identity + "}", "« path » contient un caractère nul"},
      {R"({"path":"/a","size":-1,)" + identity + "}",
       "« size » doit être un nombre entier positif"},
      {R"({"path":"/a","size":1.5,)" + identity + "}",
       "« size » doit être un nombre entier positif"},
      {R"({"path":"/a","size":"1",)" + identity + "}",
       "« size » doit être un nombre entier positif"},
      {R"({"path":"/a","size":1,"identity":{"basis":"birth","device":1,"inode":2,"seconds":3}})",
       "il manque « device », « inode », « seconds » ou « nanoseconds » à « identity »"},
      {R"({"path":"/a","size":1,"identity":{"basis":"mtime","device":1,"inode":2,"seconds":3,"nanoseconds":4}})",
       "« basis » doit être « birth » ou « modification »"},
      {R"({"path":"/a","size":1,"identity":{"basis":"modification","device":1,"inode":2,"seconds":3,"nanoseconds":4}})",
       "« size » va dans « identity » avec « modification », et seulement avec lui"},
      {R"({"path":"/a","size":1,"identity":{"basis":"birth","device":1,"inode":2,"seconds":3,"nanoseconds":1000000000}})",
       "« nanoseconds » dépasse 999999999"},
      {R"({"path":"/a\udc41","size":1,)" + identity + "}",
       "demi-paire UTF-16 seule dans une chaîne"},
      {R"({"path":"/a\ud83d","size":1,)" + identity + "}",
       "demi-paire UTF-16 seule dans une chaîne"},
      {R"({"path":"/a\x","size":1,)" + identity + "}", "échappement inconnu « \\x »"},
      {"{\"path\":\"/a\tb\",\"size\":1," + identity + "}",
       "caractère de contrôle non échappé dans une chaîne"},
      {"{\"path\":\"/a\xFF\",\"size\":1," + identity + "}",
       "octets qui ne sont pas de l'UTF-8 dans une chaîne (écrivez-les « \\udcXX »)"},
      {R"({"path":"/a","size":1,)" + identity + "} x",
       "texte après la fin de l'objet, en colonne 102"},
      {R"({"path":"/a","size":1,)" + identity, "« } » attendu en colonne 100"},
      {R"({"path":"/a)", "chaîne sans guillemet de fin"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseRecord(c.line, problem).has_value()) << c.line;
    // The whole message is compared, columns included, so a change of wording in the parser has to
    // be made here too.
    EXPECT_EQ(problem, c.problem) << c.line;
  }
}

TEST(FileRecordTest, TheLogAddsTimeOutcomeAndWhereTheFileNowIs) {
  const FileRecord record{"/srv/Thumbs.db", 7680, BirthIdentity()};
  // Drops the outer braces, the first and last characters, to get the fields as they should appear
  // unchanged between the time and the outcome.
  const std::string fields = FormatRecord(record).substr(1, FormatRecord(record).size() - 2);
  // The empty reason leaves no "reason" key in the expected line: the outcome is followed directly
  // by the trash path.
  EXPECT_EQ(FormatLogRecord(record, {"2024-06-01T14:03:22+02:00", "trashed", "",
                                     "/home/ann/.local/share/Trash/files/Thumbs.db"}),
            R"({"time":"2024-06-01T14:03:22+02:00",)" + fields +
                R"(,"outcome":"trashed","trash":"/home/ann/.local/share/Trash/files/Thumbs.db"})");
  const std::string left =
      FormatLogRecord(record, {"t", "left", "a changé depuis la recherche", ""});
  // The closing brace right after the reason shows that an empty trash path adds no "trash" key.
  EXPECT_NE(left.find(R"("outcome":"left","reason":"a changé depuis la recherche"})"),
            std::string::npos)
      << left;
  // The whole string must match, with a numeric offset such as +02:00; a time ending in "Z" would
  // fail.
  EXPECT_TRUE(std::regex_match(LocalTimeNow(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
      << LocalTimeNow();
}

}  // namespace
}  // namespace cli
