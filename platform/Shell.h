#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"

namespace platform {

// Flags of a shell file operation, with their Windows values.
enum ShellOperationFlag : std::uint32_t {
  ShellFlagSilent = 0x0004,
  ShellFlagNoConfirmation = 0x0010,
  ShellFlagAllowUndo = 0x0040,
};

// Follows a shell deletion file by file, from the thread the deletion runs on.
class ShellDeletionProgress {
 public:
  virtual ~ShellDeletionProgress();

  // Asked before each file: once it answers true, that file and every later one are left
  // untouched, and the operation ends.
  virtual bool StopRequested() = 0;
  // Told of each file the operation dealt with, in list order, as soon as it is dealt with.
  virtual void FileDone(std::size_t index, const DeleteResult& result) = 0;
};

// The desktop shell: deletion with undo (the trash), opening addresses, names of drives.
class Shell {
 public:
  virtual ~Shell();

  // Deletes files named by their DOS paths, in order, in one operation. With ShellFlagAllowUndo,
  // files go to the trash where one applies.
  //
  // `identities` holds one identity per path, or none at all: a path whose identity is known goes
  // only when the entry there is still the file identified, checked and moved or removed relative
  // to its folder as opened once, without following a link on the way. A changed file leaves no
  // trace in the trash. `progress`, when given, hears of each file and may stop the operation
  // between files.
  //
  // One result per file the operation came to, in list order: the paths past the last result
  // were never reached, because a stop was asked.
  virtual std::vector<DeleteResult> DeleteWithUndo(std::span<const std::string> paths,
                                                   std::uint32_t flags,
                                                   std::span<const FileIdentity> identities,
                                                   ShellDeletionProgress* progress) = 0;
  std::vector<DeleteResult> DeleteWithUndo(std::span<const std::string> paths, std::uint32_t flags,
                                           std::span<const FileIdentity> identities = {}) {
    return DeleteWithUndo(paths, flags, identities, nullptr);
  }

  // Opens a web address or a document with the user's preferred program; failures are silent.
  virtual void OpenAddress(const std::string& address) = 0;

  // The name the desktop shows for a drive ("USB (E:)"); nothing when it cannot be had.
  virtual std::optional<std::string> GetDriveDisplayName(const std::string& root) = 0;
};

}  // namespace platform
