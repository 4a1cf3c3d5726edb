#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// A write to an INI file failed. The message names the file as the program knows it; the cause
// is the system's reason.
class IniWriteError : public std::runtime_error {
 public:
  IniWriteError(const std::string& path, std::error_code cause);

  const std::string& Path() const { return m_path; }
  const std::error_code& Cause() const { return m_cause; }

 private:
  std::string m_path;
  std::error_code m_cause;
};

// An INI file read and written the way the Windows profile functions do it: sections and keys
// compare case-insensitively, values are trimmed, a missing or unreadable file reads as empty,
// and the first of two equal keys counts. Every call reads the file afresh, so writes made
// through another object are seen.
//
// Files are written as UTF-8. On reading, a UTF-8 or UTF-16 byte-order mark is honoured, and a
// file that is not valid UTF-8 is read as Windows-1252 (a file made on Windows).
class TIniFile {
 public:
  explicit TIniFile(std::string path);

  // `unixPath` is where the file lives, `displayPath` the name errors give it (the DOS path the
  // program built). An empty `unixPath` stands for a file that no folder of the machine holds:
  // it reads as empty and every write fails.
  TIniFile(std::string unixPath, std::string displayPath);

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  // The value as a 32-bit integer: decimal with an optional sign, or hexadecimal after "0x" or
  // "0X" (up to eight digits, "0xFFFFFFFF" being -1). Any other text, "12abc" included, and a
  // decimal value outside the 32-bit range give the default.
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t defaultValue) const;

  // An integer value other than 0 is true; a missing or non-numeric value gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  // The section's entries as "key=value", in file order, each key once.
  std::vector<std::string> ReadSectionValues(const std::string& section) const;

  bool SectionExists(const std::string& section) const;
  bool FileExists() const;

  // Each write changes the one key in place and keeps every other line of the file. The file is
  // replaced atomically: the new text goes to a temporary file in the same folder, which is then
  // renamed over it. A file without any write permission is read-only and is not written.
  // Failures raise IniWriteError.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

 private:
  std::string ReadText() const;
  // Nothing when the file exists but cannot be read, and then `cause` tells why.
  std::optional<std::string> ReadTextForUpdate(std::error_code& cause) const;
  void ReplaceText(const std::string& text);

  std::string m_unixPath;
  std::string m_displayPath;
};

}  // namespace platform
