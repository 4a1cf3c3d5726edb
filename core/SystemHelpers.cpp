#include "core/SystemHelpers.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/DosPathText.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/TextTools.h"

namespace core {
namespace {}  // namespace

InvalidDriveError::InvalidDriveError(char letter)
    : std::runtime_error("L'unité n'est pas valide"), m_letter(letter) {}

std::string ProgramFolder(platform::Process& process) {
  const std::string path = process.ExecutablePath();
  const std::size_t lastBackslash = path.rfind('\\');
  if (lastBackslash == std::string::npos) {
    return {};
  }
  return platform::StripTrailingBackslashes(std::string_view(path).substr(0, lastBackslash + 1));
}

bool DriveAvailable(platform::FileSystem& fileSystem, char letter) {
  const char drive = platform::AsciiUpper(letter);
  if (drive < 'A' || drive > 'Z') {
    throw InvalidDriveError(letter);
  }
  try {
    return fileSystem.GetTotalSize(platform::DriveRootOf(drive)).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

bool IsModernFontSwitch(const std::string& argument) {
  std::string lower = argument;
  std::transform(lower.begin(), lower.end(), lower.begin(), platform::AsciiLower);
  return lower == "/noversion";
}

bool UseModernFont(platform::Process& process) {
  const std::vector<std::string> arguments = process.Arguments();
  if (!arguments.empty() && IsModernFontSwitch(arguments.front())) {
    return true;
  }
  return process.IsModernSystem();
}

}  // namespace core
