#pragma once

#include <string>

namespace platform {

// Why the program does not take a settings file it found by itself (its options, its filters,
// the mark of an installed copy) as written by its user or by the system: someone else could
// have written it, or could put another file in its place.
enum class DistrustReason {
  None,
  OwnedByOther,            // the file belongs to another user than this one or root
  WritableByOthers,        // other users may write the file
  FolderOwnedByOther,      // a folder on its way belongs to another user, who may replace it
  FolderWritableByOthers,  // other users may add or replace entries in a folder on its way
};

struct SettingsFileTrust {
  DistrustReason reason = DistrustReason::None;
  // The folder at fault, as a DOS path, for the two folder reasons.
  std::string folder;

  bool Trusted() const { return reason == DistrustReason::None; }
};

}  // namespace platform
