#pragma once

#include <QWidget>

namespace about {

// A panel framed by a lowered outer bevel and a raised inner one, one pixel each.
class BevelPanel : public QWidget {
  Q_OBJECT

 public:
  explicit BevelPanel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A lowered one-pixel box: shadow at the top and left, highlight at the bottom and right.
class LoweredBox : public QWidget {
  Q_OBJECT

 public:
  explicit LoweredBox(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace about
