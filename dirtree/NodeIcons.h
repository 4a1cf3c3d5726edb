#pragma once

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QPixmap>
#include <array>

#include "platform/IconSource.h"

class QWidget;

namespace dirtree {

// Turns the icon numbers of an icon source into the icons a node shows. Where the desktop has
// no icon theme (as in a headless session), the widget style's own drive and folder icons stand
// in. Icons are made once per pair of numbers, so that thousands of nodes share a few icons. A
// shared folder's icon carries the desktop's share emblem in its lower left corner.
class NodeIcons {
 public:
  NodeIcons(platform::IconSource& source, const QWidget& widget);

  // The icon of a node: `image` in the normal look, `selected` while the node is selected, with
  // the share emblem when `overlay` is 0 (-1 for none).
  QIcon Icon(int image, int selected, int overlay = -1);

 private:
  QIcon Single(int index);
  QPixmap WithShareEmblem(const QPixmap& base);

  platform::IconSource& m_source;
  const QWidget& m_widget;
  QHash<int, QIcon> m_singles;
  std::array<QHash<QPair<int, int>, QIcon>, 2> m_pairs;  // without and with the share emblem
};

}  // namespace dirtree
