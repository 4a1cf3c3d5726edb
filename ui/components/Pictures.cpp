/*
 * Builds icons from the program's resources: one icon gathering several sizes, and menu pictures
 * chosen by number.
 */
#include "ui/components/Pictures.h"

namespace ui {

QIcon ProgramIcon() {
  QIcon icon;
  for (const char* size : {"_16", "_32", "_48", ""}) {
    icon.addFile(QStringLiteral(":/vignetrix/MAINICON%1.png").arg(QLatin1String(size)));
  }
  return icon;
}

QIcon MenuImage(int index) {
  return QIcon(QStringLiteral(":/vignetrix/menu/%1.png").arg(index));
}

}  // namespace ui
