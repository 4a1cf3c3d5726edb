#include "core/SystemHelpers.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace core {
namespace {

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

InvalidDriveError::InvalidDriveError(char letter)
    : std::runtime_error("L'unité n'est pas valide"), m_letter(letter) {}

std::string ProgramFolder(platform::Process& process) {
  const std::string path = process.ExecutablePath();
  const std::size_t lastBackslash = path.rfind('\\');
  if (lastBackslash == std::string::npos) {
    return {};
  }
  return StripTrailingBackslashes(std::string_view(path).substr(0, lastBackslash + 1));
}

bool DriveAvailable(platform::FileSystem& fileSystem, char letter) {
  const char drive = AsciiUpper(letter);
  if (drive < 'A' || drive > 'Z') {
    throw InvalidDriveError(letter);
  }
  try {
    return fileSystem.GetTotalSize(std::string{drive, ':', '\\'}).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

bool UseModernFont(platform::Process& process) {
  const std::vector<std::string> arguments = process.Arguments();
  if (!arguments.empty()) {
    std::string first = arguments.front();
    std::transform(first.begin(), first.end(), first.begin(), AsciiLower);
    if (first == "/noversion") {
      return true;
    }
  }
  return process.IsModernSystem();
}

}  // namespace core
