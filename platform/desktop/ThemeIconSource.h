#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "platform/IconSource.h"

namespace platform::desktop {

// Theme icons for folders and for each drive kind. A folder's icon never depends on the folder,
// so asking for one reads nothing from the disk; a drive root's icon asks only its kind.
class ThemeIconSource final : public IconSource {
 public:
  explicit ThemeIconSource(FileSystem& fileSystem);

  int SmallIconIndex(const std::string& dosPath, bool open) override;
  int ClosedFolderIcon() override;
  int OpenFolderIcon() override;
  std::string ThemeIconName(int index) override;

 private:
  FileSystem& m_fileSystem;
};

}  // namespace platform::desktop
