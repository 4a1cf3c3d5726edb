#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"

namespace platform {

// Flags of a shell file operation, with their Windows values.
enum ShellOperationFlag : std::uint32_t {
  ShellFlagSilent = 0x0004,
  ShellFlagNoConfirmation = 0x0010,
  ShellFlagAllowUndo = 0x0040,
};

struct ShellDeleteResult {
  // 0 when the whole operation succeeded, another value otherwise.
  int result = 0;
  // One flag per path of the list, in list order: true when that file has left its place.
  std::vector<bool> removed;
  // One flag per path when identities were given: true when the entry found there was not the
  // file identified, and was left where it is.
  std::vector<bool> changed;
  // How many paths at the end of the list the operation never came to, because it was asked to
  // stop: they were left, but not refused.
  std::size_t notReached = 0;
};

// Follows a shell deletion file by file, from the thread the deletion runs on.
class ShellDeletionProgress {
 public:
  virtual ~ShellDeletionProgress();

  // Asked before each file: once it answers true, that file and every later one are left,
  // reported as not removed, and the operation fails.
  virtual bool StopRequested() = 0;
  // Told of each file the operation dealt with, in list order, as soon as it is dealt with.
  virtual void FileDone(std::size_t index, bool removed) = 0;
};

// The desktop shell: deletion with undo (the trash), opening addresses, names of drives.
class Shell {
 public:
  virtual ~Shell();

  // Deletes the files of a shell path list: each DOS path followed by one NUL, and two more NULs
  // after the last. With ShellFlagAllowUndo, files go to the trash where one applies.
  //
  // `identities` holds one identity per path, or none at all: a path whose identity is known goes
  // only when the entry there is still the file identified, checked and moved or removed relative
  // to its folder as opened once, without following a link on the way. A changed file leaves no
  // trace in the trash. `progress`, when given, hears of each file and may stop the operation
  // between files.
  virtual ShellDeleteResult DeleteWithUndo(const std::string& pathList, std::uint32_t flags,
                                           std::span<const FileIdentity> identities,
                                           ShellDeletionProgress* progress) = 0;
  ShellDeleteResult DeleteWithUndo(const std::string& pathList, std::uint32_t flags,
                                   std::span<const FileIdentity> identities) {
    return DeleteWithUndo(pathList, flags, identities, nullptr);
  }
  ShellDeleteResult DeleteWithUndo(const std::string& pathList, std::uint32_t flags) {
    return DeleteWithUndo(pathList, flags, {}, nullptr);
  }

  // Opens a web address or a document with the user's preferred program; failures are silent.
  virtual void OpenAddress(const std::string& address) = 0;

  // The name the desktop shows for a drive ("USB (E:)"); nothing when it cannot be had.
  virtual std::optional<std::string> GetDriveDisplayName(const std::string& root) = 0;
};

}  // namespace platform
