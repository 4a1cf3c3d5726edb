#pragma once

#include <stdexcept>
#include <string>

namespace platform {
class FileSystem;
class Process;
}  // namespace platform

namespace core {

// A drive was named by a character that is not a letter.
class InvalidDriveError : public std::runtime_error {
 public:
  explicit InvalidDriveError(char letter);

  char Letter() const { return m_letter; }

 private:
  char m_letter;
};

// The folder of the running executable as a DOS path, without trailing backslash ("D:" for an
// executable in the root of D).
std::string ProgramFolder(platform::Process& process);

// True when the drive's total size can be queried; false for an absent, empty or unreadable
// drive. Throws InvalidDriveError for a character outside "A" to "Z" in either case.
bool DriveAvailable(platform::FileSystem& fileSystem, char letter);

// True for "/noversion" in any case, the switch that forces the modern interface font when it is
// the first argument.
bool IsModernFontSwitch(const std::string& argument);

// True when the interface uses the "Verdana" font: the first argument is the modern font switch,
// or the system is recent enough.
bool UseModernFont(platform::Process& process);

}  // namespace core
