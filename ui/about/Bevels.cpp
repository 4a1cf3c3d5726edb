#include "ui/about/Bevels.h"

#include <QPainter>

namespace about {

namespace {

// Draws a one-pixel frame just inside `frame` and returns the rectangle left inside it.
QRect DrawFrame(QPainter& painter, const QRect& frame, const QColor& topLeft,
                const QColor& bottomRight) {
  painter.setPen(topLeft);
  painter.drawLine(frame.topLeft(), frame.topRight());
  painter.drawLine(frame.topLeft(), frame.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(frame.bottomLeft(), frame.bottomRight());
  painter.drawLine(frame.topRight(), frame.bottomRight());
  return frame.adjusted(1, 1, -1, -1);
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor highlight = palette().color(QPalette::Light);
  const QRect inside = DrawFrame(painter, rect(), shadow, highlight);
  DrawFrame(painter, inside, highlight, shadow);
}

LoweredBox::LoweredBox(QWidget* parent) : QWidget(parent) {}

void LoweredBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFrame(painter, rect(), palette().color(QPalette::Dark), palette().color(QPalette::Light));
}

}  // namespace about
