#pragma once

namespace ui {

// The property of a menu item that holds its index in the menu's image list; -1 for none.
inline constexpr char MenuImageProperty[] = "ImageIndex";

}  // namespace ui
