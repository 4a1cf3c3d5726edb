#include "cli/FolderArguments.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "core/StatusTexts.h"
#include "core/SystemHelpers.h"
#include "platform/DosPathText.h"
#include "platform/FileAttributes.h"
#include "platform/TextTools.h"
#include "platform/linux/LinuxFileSystem.h"

namespace cli {
namespace {

// The argument as typed, and the DOS path it became when that reads otherwise.
std::string Echo(const std::string& argument, const std::string& dosPath) {
  return dosPath == argument ? argument : argument + " (" + dosPath + ")";
}

std::optional<std::string> DosPathOfArgument(platform::linux_fs::LinuxFileSystem& fileSystem,
                                             const std::string& argument) {
  if (platform::HasDriveColon(argument)) {
    // Typed names may differ in case from the disk: the folder is found as Windows would find
    // it, then named as stored.
    const auto unixPath = fileSystem.ToUnixPath(argument);
    return unixPath ? fileSystem.ToDosPath(*unixPath) : std::nullopt;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
  if (error) {
    return std::nullopt;
  }
  // Links the user names are followed, as find -H follows them (/usr/share/perl/5.36 is one);
  // the walk below never follows any.
  const std::filesystem::path target = std::filesystem::canonical(absolute, error);
  return fileSystem.ToDosPath(error ? absolute.lexically_normal().string() : target.string());
}

}  // namespace

std::string ResolveFolderArgument(platform::linux_fs::LinuxFileSystem& fileSystem,
                                  const std::string& argument) {
  if (argument.empty()) {
    throw std::runtime_error(
        "un DOSSIER vide ne nomme aucun dossier (« . » nomme le dossier courant)");
  }
  // A character that is no letter before the colon is an invalid drive, not a Unix name.
  if (platform::HasDriveColon(argument)) {
    const char letter = platform::AsciiUpper(argument[0]);
    if (letter < 'A' || letter > 'Z') {
      throw std::runtime_error("L'unité n'est pas valide (" + argument + ")");
    }
    if (!core::DriveAvailable(fileSystem, letter)) {
      throw std::runtime_error(core::DriveUnavailableMessage(letter) + " (" + argument + ")");
    }
  }
  const std::string found = DosPathOfArgument(fileSystem, argument).value_or(std::string());
  if (found.empty()) {
    throw std::runtime_error(core::FolderUnavailableMessage(argument));
  }
  const std::string folder = platform::AppendBackslash(found);
  if (!core::DriveAvailable(fileSystem, folder[0])) {
    throw std::runtime_error(core::DriveUnavailableMessage(folder[0]) + " (" + argument + ")");
  }
  // Asked without a separator after it, which names no file: a file is told from a missing folder.
  const std::uint32_t attributes =
      fileSystem.GetFileAttributes(found, platform::NameMatching::Exact);
  if (attributes == platform::InvalidFileAttributes) {
    throw std::runtime_error(core::FolderUnavailableMessage(Echo(argument, found)));
  }
  if ((attributes & platform::AttributeDirectory) == 0 ||
      (attributes & platform::AttributeReparsePoint) != 0) {
    throw std::runtime_error(Echo(argument, found) + " n'est pas un dossier");
  }
  return folder;
}

std::vector<std::string> WithoutNestedFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> kept;
  for (std::size_t index = 0; index < folders.size(); ++index) {
    const std::string& folder = folders[index];
    bool covered = false;
    for (std::size_t other = 0; other < folders.size() && !covered; ++other) {
      const std::string& outer = folders[other];
      const bool inside = other != index && folder.size() >= outer.size() &&
                          folder.compare(0, outer.size(), outer) == 0;
      covered = inside && (folder.size() > outer.size() || other < index);
    }
    if (!covered) {
      kept.push_back(folder);
    }
  }
  return kept;
}

}  // namespace cli
