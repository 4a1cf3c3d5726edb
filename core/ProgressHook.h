#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace core {

// What a long operation tells its caller as it goes, and the moments at which it lets the
// caller's window run (where a key press or a command may come in).
class ProgressHook {
 public:
  virtual ~ProgressHook() = default;

  virtual void ShowStatus(const std::string& text) = 0;
  virtual void PumpMessages() = 0;

  // A folder ("C:\DATA\") that a search could not list (gone, refused), with the system's error
  // (0 when it is not known); the walk goes on.
  virtual void FolderNotListed(const std::string& /*folder*/, int /*systemError*/) {}

  // A folder ("C:\DATA\") whose search ended on an error, with its message: a listing that
  // raised, a result list that refused an entry. What was found before it stands; the walk goes
  // on with the next folder.
  virtual void FolderFailed(const std::string& /*folder*/, const std::string& /*error*/) {}

  // A file ("C:\DATA\Thumbs.db") that matched but whose status could not be read, even on a
  // second try, with the system's error (0 when it is not known): nothing would tell it from a
  // file put in its place later, so it is not listed.
  virtual void FileNotRead(const std::string& /*path*/, int /*systemError*/) {}

  // A file that a deletion removed, as the file system or the shell told it; once per file, however
  // many entries list it. The window stays silent about it; a front end that keeps a record of
  // what went hears of each one here.
  virtual void FileRemoved(const std::string& /*path*/, const platform::DeleteResult& /*how*/) {}

  // A file that a deletion left in place, and why. The window stays silent about it; a front end
  // that reports failures hears of each one here.
  virtual void FileNotRemoved(const std::string& /*path*/, const platform::DeleteResult& /*why*/) {}
};

}  // namespace core
