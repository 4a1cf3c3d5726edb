#include "dirtree/MainWindowSetting.h"

namespace dirtree {

void ApplyMainWindowSetting(TDirTree& tree) {
  tree.BeginLoading();
  tree.SetReadOnStart(true);
  tree.SetDirTypes(MainWindowDirTypes);
  tree.SetGoBelowRecycleBin(false);
  tree.SetFastLoad(false);
  tree.SetInitialDirectory("C:\\");
  tree.SetDriveTypes(MainWindowDriveTypes);
  tree.SetShowShareOverlay(false);
  tree.SetAcceptDropFiles(false);
}

}  // namespace dirtree
