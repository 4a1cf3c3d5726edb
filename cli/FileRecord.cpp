/*
 * Turns file records into single JSON lines and reads them back strictly. Writing builds the text
 * by hand, with JsonString escaping so that any bytes in a path survive the round trip. Reading
 * goes through RecordReader, a cursor over one line: ReadObject walks the keys and calls back for
 * each value, and the first problem met is the one reported. Read then checks what no single value
 * can show, such as missing keys and the shape of the path.
 */
#include "cli/FileRecord.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <set>

#include "platform/TextEncoding.h"

namespace cli {
namespace {

using Basis = platform::FileIdentity::Basis;

constexpr char Hex[] = "0123456789abcdef";

// Writes four hexadecimal digits, highest first: 0xDCE9 gives d, c, e, 9 at shifts 12, 8, 4 and 0.
// A code above 0xFFFF would lose its upper bits, so callers pass only smaller ones.
void AppendUnicodeEscape(std::string& text, unsigned code) {
  text += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text += Hex[(code >> shift) & 0xF];
  }
}

// The bytes as a JSON string, quotes included; see FileRecord for the escapes.
std::string JsonString(std::string_view bytes) {
  std::string text = "\"";
  for (std::size_t position = 0; position < bytes.size();) {
    char32_t character = 0;
    const std::size_t length = platform::Utf8SequenceAt(bytes, position, character);
    if (length == 0) {
      AppendUnicodeEscape(text, 0xDC00 + static_cast<unsigned char>(bytes[position]));
      ++position;
      continue;
    }
    switch (character) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\r':
        text += "\\r";
        break;
      default:
        // JSON forbids raw characters below 0x20. U+2028 and U+2029 count as line ends for some
        // readers, which would cut the record in two.
        if (character < 0x20 || character == 0x7F || character == 0x2028 || character == 0x2029) {
          AppendUnicodeEscape(text, static_cast<unsigned>(character));
        } else {
          text.append(bytes.substr(position, length));
        }
    }
    position += length;
  }
  return text + "\"";
}

std::string IdentityText(const platform::FileIdentity& identity) {
  if (!identity.Known()) {
    return "null";
  }
  const bool birth = identity.basis == Basis::BirthTime;
  std::string text = std::string("{\"basis\":") + (birth ? "\"birth\"" : "\"modification\"") +
                     ",\"device\":" + std::to_string(identity.device) +
                     ",\"inode\":" + std::to_string(identity.inode) +
                     ",\"seconds\":" + std::to_string(identity.seconds) +
                     ",\"nanoseconds\":" + std::to_string(identity.nanoseconds);
  if (!birth) {
    // Only an identity based on the modification time carries the size; ReadIdentity refuses any
    // other combination, so the two must change together.
    text += ",\"size\":" + std::to_string(identity.size);
  }
  return text + "}";
}

// Leaves out the braces so that FormatLogRecord can put its own keys before and after these.
std::string RecordFields(const FileRecord& record) {
  return "\"path\":" + JsonString(record.path) + ",\"size\":" + std::to_string(record.size) +
         ",\"identity\":" + IdentityText(record.identity);
}

// Reads one line of JSON as the records use it: objects, strings, whole numbers and null.
class RecordReader {
 public:
  // Only a view is kept, so the line's text must outlive the reader.
  explicit RecordReader(std::string_view line) : m_line(line) {}

  std::optional<FileRecord> Read(std::string& problem);

 private:
  // Keeps the first problem, which is the closest to the cause, and returns false so that callers
  // can fail in one statement.
  bool Fail(std::string problem) {
    if (m_problem.empty()) {
      m_problem = std::move(problem);
    }
    return false;
  }
  void SkipBlanks();
  bool Take(char expected);
  bool AtEnd() const { return m_position >= m_line.size(); }
  // Calls `value(key)` for each key of an object, which reads the value; false at the first
  // problem. A key given twice is a problem.
  template <typename ReadValue>
  bool ReadObject(ReadValue value);
  bool ReadString(std::string& bytes);
  bool ReadEscape(std::string& bytes);
  bool ReadHex(unsigned& code);
  template <typename Number>
  bool ReadNumber(Number& number, const std::string& key);
  bool ReadIdentity(platform::FileIdentity& identity);

  std::string_view m_line;
  std::size_t m_position = 0;
  std::string m_problem;
};

void RecordReader::SkipBlanks() {
  while (!AtEnd() && (m_line[m_position] == ' ' || m_line[m_position] == '\t' ||
                      m_line[m_position] == '\r' || m_line[m_position] == '\n')) {
    ++m_position;
  }
}

// Skips blanks itself, unlike ReadString and ReadNumber, which expect the cursor on the value's
// first character. Columns are counted in bytes, from 1.
bool RecordReader::Take(char expected) {
  SkipBlanks();
  if (AtEnd() || m_line[m_position] != expected) {
    return Fail(std::string("« ") + expected + " » attendu en colonne " +
                std::to_string(m_position + 1));
  }
  ++m_position;
  return true;
}

template <typename ReadValue>
bool RecordReader::ReadObject(ReadValue value) {
  if (!Take('{')) {
    return false;
  }
  SkipBlanks();
  // An empty object passes here; the callers notice the keys it lacks.
  if (!AtEnd() && m_line[m_position] == '}') {
    ++m_position;
    return true;
  }
  // One set per object, so "size" may stand both in the record and in its identity.
  std::set<std::string> seen;
  while (true) {
    std::string key;
    SkipBlanks();
    if (!ReadString(key) || !Take(':')) {
      return false;
    }
    if (!seen.insert(key).second) {
      return Fail("clé « " + key + " » en double");
    }
    SkipBlanks();
    // The callback must move the cursor just past the value, since a comma or the closing brace is
    // looked for next.
    if (!value(key)) {
      return false;
    }
    SkipBlanks();
    // After a comma the loop asks for another key, so a trailing comma before the brace is
    // refused.
    if (!AtEnd() && m_line[m_position] == ',') {
      ++m_position;
      continue;
    }
    return Take('}');
  }
}

bool RecordReader::ReadString(std::string& bytes) {
  if (AtEnd() || m_line[m_position] != '"') {
    return Fail("chaîne attendue en colonne " + std::to_string(m_position + 1));
  }
  ++m_position;
  bytes.clear();
  while (!AtEnd()) {
    const auto byte = static_cast<unsigned char>(m_line[m_position]);
    if (byte == '"') {
      ++m_position;
      return true;
    }
    if (byte == '\\') {
      ++m_position;
      if (!ReadEscape(bytes)) {
        return false;
      }
      continue;
    }
    if (byte < 0x20) {
      return Fail("caractère de contrôle non échappé dans une chaîne");
    }
    char32_t character = 0;
    const std::size_t length = platform::Utf8SequenceAt(m_line, m_position, character);
    // Raw bytes outside UTF-8 are refused rather than copied; the writer gives them as escapes,
    // which ReadEscape turns back into bytes.
    if (length == 0) {
      return Fail("octets qui ne sont pas de l'UTF-8 dans une chaîne (écrivez-les « \\udcXX »)");
    }
    bytes.append(m_line.substr(m_position, length));
    m_position += length;
  }
  return Fail("chaîne sans guillemet de fin");
}

bool RecordReader::ReadHex(unsigned& code) {
  // Checked first because from_chars is handed a fixed range of four characters, which must lie
  // inside the line.
  if (m_position + 4 > m_line.size()) {
    return Fail("échappement « \\u » incomplet");
  }
  const char* begin = m_line.data() + m_position;
  const auto [end, error] = std::from_chars(begin, begin + 4, code, 16);
  // from_chars stops at the first character that is no digit: for "12g4" it succeeds after two,
  // and only the end test refuses it.
  if (error != std::errc() || end != begin + 4) {
    return Fail("échappement « \\u » incomplet");
  }
  m_position += 4;
  return true;
}

bool RecordReader::ReadEscape(std::string& bytes) {
  if (AtEnd()) {
    return Fail("échappement incomplet");
  }
  const char escape = m_line[m_position++];
  switch (escape) {
    case '"':
    case '\\':
    case '/':
      bytes += escape;
      return true;
    case 'b':
      bytes += '\b';
      return true;
    case 'f':
      bytes += '\f';
      return true;
    case 'n':
      bytes += '\n';
      return true;
    case 'r':
      bytes += '\r';
      return true;
    case 't':
      bytes += '\t';
      return true;
    case 'u':
      break;
    default:
      return Fail(std::string("échappement inconnu « \\") + escape + " »");
  }
  unsigned code = 0;
  if (!ReadHex(code)) {
    return false;
  }
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (m_line.substr(m_position, 2) != "\\u") {
      return Fail("demi-paire UTF-16 seule dans une chaîne");
    }
    m_position += 2;
    unsigned low = 0;
    if (!ReadHex(low)) {
      return false;
    }
    if (low < 0xDC00 || low > 0xDFFF) {
      return Fail("demi-paire UTF-16 seule dans une chaîne");
    }
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  } else if (code >= 0xDC80 && code <= 0xDCFF) {
    bytes += static_cast<char>(code - 0xDC00);
    return true;
  } else if (code >= 0xDC00 && code <= 0xDFFF) {
    // The codes left are 0xDC00 to 0xDC7F and 0xDD00 to 0xDFFF. The first would stand for ASCII
    // bytes, which are valid UTF-8 and so are never escaped this way; the others exceed a byte.
    return Fail("demi-paire UTF-16 seule dans une chaîne");
  }
  platform::AppendUtf8(bytes, static_cast<char32_t>(code));
  return true;
}

template <typename Number>
bool RecordReader::ReadNumber(Number& number, const std::string& key) {
  const char* begin = m_line.data() + m_position;
  const char* last = m_line.data() + m_line.size();
  const auto [end, error] = std::from_chars(begin, last, number);
  // JSON allows no leading zeros: "007" is refused while "0" passes, being one character long.
  // "-0" is refused too.
  const bool leadingZero = end - begin > 1 && (*begin == '0' || (*begin == '-' && begin[1] == '0'));
  // from_chars would read "12.5" as 12 and stop at the point, so what follows the digits is
  // checked to refuse fractions and exponents. A value too large for the type is caught by the
  // error code.
  const bool fraction = end != last && (*end == '.' || *end == 'e' || *end == 'E');
  if (error != std::errc() || end == begin || leadingZero || fraction) {
    return Fail("« " + key + " » doit être un nombre entier" +
                (std::numeric_limits<Number>::is_signed ? "" : " positif"));
  }
  m_position += static_cast<std::size_t>(end - begin);
  return true;
}

bool RecordReader::ReadIdentity(platform::FileIdentity& identity) {
  // Whatever follows the four letters is left to ReadObject, which then wants a comma or a brace:
  // "nullx" fails there.
  if (m_line.substr(m_position, 4) == "null") {
    m_position += 4;
    identity = {};
    return true;
  }
  std::string basis;
  std::set<std::string> given;
  // Keys may come in any order, so the basis is kept as text and the rules that link the keys wait
  // until the whole object is read.
  const bool read = ReadObject([&](const std::string& key) {
    given.insert(key);
    if (key == "basis") {
      return ReadString(basis);
    }
    if (key == "device") {
      return ReadNumber(identity.device, key);
    }
    if (key == "inode") {
      return ReadNumber(identity.inode, key);
    }
    if (key == "seconds") {
      return ReadNumber(identity.seconds, key);
    }
    if (key == "nanoseconds") {
      return ReadNumber(identity.nanoseconds, key);
    }
    if (key == "size") {
      return ReadNumber(identity.size, key);
    }
    return Fail("clé inconnue « " + key + " » dans « identity »");
  });
  if (!read) {
    return false;
  }
  if (basis == "birth") {
    identity.basis = Basis::BirthTime;
  } else if (basis == "modification") {
    identity.basis = Basis::SizeAndModificationTime;
  } else {
    // A missing "basis" ends here as well, since the text is then still empty.
    return Fail("« basis » doit être « birth » ou « modification »");
  }
  if (given.count("device") == 0 || given.count("inode") == 0 || given.count("seconds") == 0 ||
      given.count("nanoseconds") == 0) {
    return Fail("il manque « device », « inode », « seconds » ou « nanoseconds » à « identity »");
  }
  if (identity.nanoseconds > 999'999'999) {
    return Fail("« nanoseconds » dépasse 999999999");
  }
  // Compares two truths: size given, and basis being the modification time. Either one without the
  // other is a problem.
  if ((given.count("size") != 0) != (identity.basis == Basis::SizeAndModificationTime)) {
    return Fail("« size » va dans « identity » avec « modification », et seulement avec lui");
  }
  return true;
}

// Returns an empty text when the path is acceptable.
std::string PathProblem(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    return "« path » doit être un chemin absolu";
  }
  if (path.find('\0') != std::string::npos) {
    return "« path » contient un caractère nul";
  }
  std::size_t start = 1;
  while (true) {
    const std::size_t slash = path.find('/', start);
    // Takes the name between two slashes, or the rest after the last one. "/srv//a" gives "srv",
    // then an empty name, and is refused; so are "/" alone and a path ending with a slash.
    const std::string_view name =
        std::string_view(path).substr(start, slash == std::string::npos ? slash : slash - start);
    if (name.empty() || name == "." || name == "..") {
      return "« path » ne doit contenir ni nom vide, ni « . », ni « .. »";
    }
    if (slash == std::string::npos) {
      return {};
    }
    start = slash + 1;
  }
}

std::optional<FileRecord> RecordReader::Read(std::string& problem) {
  FileRecord record;
  std::set<std::string> given;
  std::string ignored;
  const bool read = ReadObject([&](const std::string& key) {
    given.insert(key);
    if (key == "path") {
      return ReadString(record.path);
    }
    if (key == "size") {
      return ReadNumber(record.size, key);
    }
    if (key == "identity") {
      return ReadIdentity(record.identity);
    }
    // What the log adds: a log is a list too.
    if (key == "time" || key == "outcome" || key == "reason" || key == "trash") {
      // These values must still be well-formed strings, but they are dropped.
      return ReadString(ignored);
    }
    return Fail("clé inconnue « " + key + " »");
  });
  SkipBlanks();
  if (read && !AtEnd()) {
    // Fail's result is not needed here: the message it stores is handed out below, and nothing is
    // returned as a record.
    Fail("texte après la fin de l'objet, en colonne " + std::to_string(m_position + 1));
  } else if (read && (given.count("path") == 0 || given.count("size") == 0 ||
                      given.count("identity") == 0)) {
    Fail("il manque « path », « size » ou « identity »");
  } else if (read) {
    const std::string pathProblem = PathProblem(record.path);
    if (pathProblem.empty()) {
      return record;
    }
    Fail(pathProblem);
  }
  problem = m_problem;
  return std::nullopt;
}

}  // namespace

std::string FormatRecord(const FileRecord& record) {
  return "{" + RecordFields(record) + "}";
}

std::string FormatLogRecord(const FileRecord& record, const FileOutcome& outcome) {
  std::string text = "{\"time\":" + JsonString(outcome.time) + "," + RecordFields(record) +
                     ",\"outcome\":" + JsonString(outcome.outcome);
  // An empty reason or trash place is left out rather than written as an empty string.
  if (!outcome.reason.empty()) {
    text += ",\"reason\":" + JsonString(outcome.reason);
  }
  if (!outcome.trash.empty()) {
    text += ",\"trash\":" + JsonString(outcome.trash);
  }
  return text + "}";
}

std::optional<FileRecord> ParseRecord(std::string_view line, std::string& problem) {
  return RecordReader(line).Read(problem);
}

bool IsBlankLine(std::string_view line) {
  // An empty line counts as blank too, since nothing is found in it.
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[40];
  // The text takes 24 characters with a four-digit year, well within the buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  // "+0200" as ISO 8601 writes it in a full date and time: "+02:00".
  std::string formatted = text;
  if (formatted.size() >= 5) {
    // Two characters from the end is between the offset's hours and minutes. The length test keeps
    // that position valid should the text come out empty.
    formatted.insert(formatted.size() - 2, ":");
  }
  return formatted;
}

}  // namespace cli
