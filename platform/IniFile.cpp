#include "platform/IniFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include "platform/IniDocument.h"
#include "platform/TextEncoding.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";

std::string DecodeFileText(std::string_view bytes) {
  if (bytes.starts_with(Utf16LittleEndianMark)) {
    return Utf16ToUtf8(bytes.substr(Utf16LittleEndianMark.size()), false);
  }
  if (bytes.starts_with(Utf16BigEndianMark)) {
    return Utf16ToUtf8(bytes.substr(Utf16BigEndianMark.size()), true);
  }
  if (bytes.starts_with(Utf8Mark)) {
    bytes.remove_prefix(Utf8Mark.size());
  }
  return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  if (base == 16) {
    if (magnitude > 0xFFFFFFFFu) {
      return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (magnitude > limit) {
    return std::nullopt;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

// A name for the temporary file, beside the target so that renaming it over the target is atomic.
fs::path TemporaryPathBeside(const fs::path& target) {
  static std::random_device source;
  std::uniform_int_distribution<std::uint32_t> digits;
  const std::string suffix = std::to_string(digits(source));
  // A character, not a one-letter literal, before the string: GCC 12 at -O3 warns falsely
  // (-Wrestrict) about a literal inserted in front of a string.
  return target.parent_path() / ('.' + target.filename().string() + '.' + suffix + ".tmp");
}

// The path a chain of symbolic links ends at; nothing for a loop or a link that cannot be read,
// and then `cause` tells why.
std::optional<fs::path> FollowLinks(fs::path path, std::error_code& cause) {
  constexpr int MostLinks = 40;
  std::error_code error;
  for (int links = 0; fs::is_symlink(fs::symlink_status(path, error)); ++links) {
    const fs::path next = fs::read_symlink(path, cause);
    if (cause) {
      return std::nullopt;
    }
    if (links == MostLinks) {
      cause = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return std::nullopt;
    }
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WriteAndClose(std::unique_ptr<std::FILE, FileCloser> file, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                       std::fflush(file.get()) == 0;
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

IniWriteError::IniWriteError(const std::string& path, std::error_code cause)
    : std::runtime_error("Impossible d'écrire dans " + path), m_path(path), m_cause(cause) {}

TIniFile::TIniFile(std::string path) : m_unixPath(path), m_displayPath(std::move(path)) {}

TIniFile::TIniFile(std::string unixPath, std::string displayPath)
    : m_unixPath(std::move(unixPath)), m_displayPath(std::move(displayPath)) {}

std::string TIniFile::ReadText() const {
  // An unreadable file (a folder, a failing disk, no permission) reads as empty, as a missing one
  // does.
  std::error_code ignored;
  return ReadTextForUpdate(ignored).value_or(std::string());
}

std::optional<std::string> TIniFile::ReadTextForUpdate(std::error_code& cause) const {
  if (m_unixPath.empty()) {
    return std::string();
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(m_unixPath.c_str(), "rb"));
  if (!file) {
    if (errno == ENOENT) {
      return std::string();
    }
    cause = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.append(buffer, count);
  }
  if (std::ferror(file.get())) {
    cause = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  return DecodeFileText(bytes);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  return IniDocument(ReadText()).Value(section, key).value_or(defaultValue);
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t defaultValue) const {
  const std::optional<std::string> text = IniDocument(ReadText()).Value(section, key);
  if (!text) {
    return defaultValue;
  }
  return ParseInteger(*text).value_or(defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
  return IniDocument(ReadText()).SectionValues(section);
}

bool TIniFile::SectionExists(const std::string& section) const {
  return IniDocument(ReadText()).HasSection(section);
}

bool TIniFile::FileExists() const {
  std::error_code error;
  return !m_unixPath.empty() && fs::is_regular_file(m_unixPath, error);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  // A file that exists but cannot be read would otherwise be written over with this one key,
  // and every other line of it lost.
  std::error_code cause;
  const std::optional<std::string> text = ReadTextForUpdate(cause);
  if (!text) {
    throw IniWriteError(m_displayPath, cause);
  }
  IniDocument document(*text);
  document.SetValue(section, key, value);
  ReplaceText(document.Text());
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::ReplaceText(const std::string& text) {
  // A file the program has no path for lies on no drive it can write.
  if (m_unixPath.empty()) {
    throw IniWriteError(m_displayPath, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  std::error_code error;
  // Renaming over a symbolic link would replace the link; the file it points to is meant, even
  // when it does not exist yet.
  const std::optional<fs::path> target = FollowLinks(m_unixPath, error);
  if (!target) {
    throw IniWriteError(m_displayPath, error);
  }
  const fs::file_status status = fs::status(*target, error);
  const bool exists = fs::exists(status);
  const fs::perms writeBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if (exists && fs::is_directory(status)) {
    throw IniWriteError(m_displayPath, std::make_error_code(std::errc::is_a_directory));
  }
  // A file without write bits is read-only, as Windows sees it, even to root.
  if (exists &&
      (!fs::is_regular_file(status) || (status.permissions() & writeBits) == fs::perms::none)) {
    throw IniWriteError(m_displayPath, std::make_error_code(std::errc::permission_denied));
  }
  const fs::path temporary = TemporaryPathBeside(*target);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wx"));
  if (!file) {
    throw IniWriteError(m_displayPath, std::error_code(errno, std::generic_category()));
  }
  bool replaced = WriteAndClose(std::move(file), text);
  if (!replaced) {
    error = std::error_code(errno, std::generic_category());
  }
  if (replaced && exists) {
    fs::permissions(temporary, status.permissions(), error);
    replaced = !error;
  }
  if (replaced) {
    fs::rename(temporary, *target, error);
    replaced = !error;
  }
  if (!replaced) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw IniWriteError(m_displayPath, error);
  }
}

}  // namespace platform
