#pragma once

#include <string>
#include <vector>

#include "platform/SettingsFileTrust.h"

namespace platform {

// Facts about the running process and its system.
class Process {
 public:
  virtual ~Process();

  // The full path of the executable, as a DOS path.
  virtual std::string ExecutablePath() = 0;

  // The command-line arguments, the program's name left out.
  virtual std::vector<std::string> Arguments() = 0;

  // The current directory as a DOS path (a root keeps its backslash, other folders have none);
  // empty when it has none: removed, or on a volume that is no drive.
  virtual std::string CurrentDirectory() = 0;

  // The folder for temporary files, as a DOS path with a trailing backslash.
  virtual std::string TemporaryFolder() = 0;

  // True on a system recent enough for the modern interface font.
  virtual bool IsModernSystem() = 0;

  // True when this user may write the named file in the executable's folder: create it there, or
  // replace the one already there.
  virtual bool CanWriteProgramFolder(const std::string& fileName) = 0;

  // The user's own folder for the program's settings, as a DOS path without trailing backslash,
  // created when missing. Its path is given even when it cannot be created, so that a write there
  // fails naming it; empty only when the user has no such folder or no drive holds it.
  virtual std::string UserSettingsFolder() = 0;

  // Whether a settings file at this DOS path may be taken as written by this user or the system:
  // the file, when it is there, and every folder and link on its way belong to this user or root,
  // and no other user may write the file or change those folders. A folder that others may write
  // but whose sticky bit keeps them from replacing what is not theirs is trusted for an entry that
  // is there, never for one still to be made.
  virtual SettingsFileTrust TrustSettingsFile(const std::string& dosPath) = 0;
};

}  // namespace platform
