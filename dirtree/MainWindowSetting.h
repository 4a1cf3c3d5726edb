#pragma once

#include "dirtree/DirTree.h"
#include "dirtree/DirTypes.h"

namespace dirtree {

inline constexpr TDirTypes MainWindowDirTypes{dtReadOnly, dtHidden, dtArchive, dtNormal};
inline constexpr TDriveTypes MainWindowDriveTypes{drtUnknown, drtFixed, drtRamDisk};

// Sets the tree's properties to the values the main window gives its tree, as a window does while
// its description loads: BeginLoading first, so that nothing is read before the owner calls
// Loaded.
void ApplyMainWindowSetting(TDirTree& tree);

}  // namespace dirtree
