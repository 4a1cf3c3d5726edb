#pragma once

#include <QHash>
#include <QIcon>
#include <QPair>

#include "platform/IconSource.h"

class QWidget;

namespace dirtree {

// Turns the icon numbers of an icon source into the icons a node shows. Where the desktop has
// no icon theme (as in a headless session), the widget style's own drive and folder icons stand
// in. Icons are made once per pair of numbers, so that thousands of nodes share a few icons.
class NodeIcons {
 public:
  NodeIcons(platform::IconSource& source, const QWidget& widget);

  // The icon of a node: `image` in the normal look, `selected` while the node is selected.
  QIcon Icon(int image, int selected);

 private:
  QIcon Single(int index);

  platform::IconSource& m_source;
  const QWidget& m_widget;
  QHash<int, QIcon> m_singles;
  QHash<QPair<int, int>, QIcon> m_pairs;
};

}  // namespace dirtree
