#pragma once

#include <string>

namespace platform {

// The small icons the desktop shows for drives and folders. Icons are numbered as the entries of
// one image list, so that callers compare them as numbers; each number has a name in the
// freedesktop.org icon theme.
class IconSource {
 public:
  virtual ~IconSource();

  // The icon of a drive root ("C:\") or of a folder, closed or open; -1 when there is none.
  virtual int SmallIconIndex(const std::string& dosPath, bool open) = 0;

  virtual int ClosedFolderIcon() = 0;
  virtual int OpenFolderIcon() = 0;

  // The icon's name in the theme ("folder-open"); empty for a number the source never gives.
  virtual std::string ThemeIconName(int index) = 0;
};

}  // namespace platform
