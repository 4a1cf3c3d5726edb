#pragma once

#include <sys/types.h>

#include <string>

#include "platform/SettingsFileTrust.h"

namespace platform::linux_fs {

struct UnixFileTrust {
  DistrustReason reason = DistrustReason::None;
  std::string folder;  // the Unix path of the folder at fault, for the folder reasons
};

// Judges for `user` the file at an absolute path as Process::TrustSettingsFile says, walking the
// path name by name as the system does, each link followed, so that every folder and link the
// system would go through to open it is judged. A path that leads to no file (a name missing in a
// folder only this user or root may change, a folder that may not be searched, a loop of links)
// holds nothing to read and is trusted.
//
// A file or folder that its group may write counts as written by others, unless that group is the
// user's own private group (named after the user, with no other member), in which the user's
// umask leaves new files group-writable on Debian.
UnixFileTrust TrustOfFile(const std::string& unixPath, uid_t user);

}  // namespace platform::linux_fs
