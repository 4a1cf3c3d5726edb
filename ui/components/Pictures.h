#pragma once

#include <QIcon>

namespace ui {

// The program's icon in every size drawn for it, from ":/vignetrix/MAINICON*.png".
QIcon ProgramIcon();

// Menu image `index` (0 to 7, in the order of the menu table) from ":/vignetrix/menu/".
QIcon MenuImage(int index);

}  // namespace ui
