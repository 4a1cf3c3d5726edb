#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "ui/about/ASLink.h"

namespace about {

namespace {

// How far the caption and its shadow move from the drawing rectangle, so that the shadow lies on
// the named side of the caption.
struct ShadowOffsets {
  QPoint caption;
  QPoint shadow;
};

ShadowOffsets OffsetsFor(TShadowPosition position, int size) {
  switch (position) {
    case spLeftTop:
      return {{size, size}, {0, 0}};
    case spLeftBottom:
      return {{size, 0}, {0, size}};
    case spRightBottom:
      return {{0, 0}, {size, size}};
    case spRightTop:
      return {{0, size}, {size, 0}};
  }
  return {};
}

// The part of the text flags that places the text horizontally.
int AlignmentFlags(TAlignment alignment) {
  switch (alignment) {
    case taLeftJustify:
      return Qt::AlignLeft;
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      return Qt::AlignHCenter;
  }
  return Qt::AlignLeft;
}

// The extent of the text laid out from `bounds`' top-left corner, wrapped within its width when
// the flags ask for it.
QRect MeasureText(const QFontMetrics& metrics, const QRect& bounds, int flags,
                  const QString& text) {
  const int measuringFlags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft | Qt::AlignTop;
  const int width = (flags & Qt::TextWordWrap) ? std::max(bounds.width(), 0) : QWIDGETSIZE_MAX;
  const QRect room(bounds.left(), bounds.top(), width, QWIDGETSIZE_MAX);
  const QRect extent = metrics.boundingRect(room, measuringFlags, text);
  return {bounds.topLeft(), extent.size()};
}

}  // namespace

QRect TASLink::DrawLinkText(QPainter* painter, const QRect& bounds, int flags, bool measure) const {
  QString text = m_caption;
  if (measure && (text.isEmpty() || (m_showAccelChar && text == QStringLiteral("&")))) {
    text += u' ';
  }
  flags |= m_showAccelChar ? Qt::TextShowMnemonic : 0;

  TShadowPosition position = m_shadowPos;
  int size = m_shadowSize;
  QColor textColor = palette().color(QPalette::WindowText);
  QColor shadowColor = m_shadowColor.Resolve(palette());
  if (!isEnabled()) {
    if (m_shadowSize == 0) {
      position = spRightBottom;
      size = 1;
    }
    textColor = palette().color(QPalette::Disabled, QPalette::WindowText);
    shadowColor = clBtnHighlight().Resolve(palette());
  }

  const ShadowOffsets offsets = OffsetsFor(position, size);
  const QRect captionBounds = bounds.translated(offsets.caption);
  const QRect shadowBounds = bounds.translated(offsets.shadow);
  if (measure) {
    const QFontMetrics metrics(font());
    return MeasureText(metrics, captionBounds, flags, text)
        .united(MeasureText(metrics, shadowBounds, flags, text));
  }
  painter->setFont(font());
  painter->setPen(shadowColor);
  painter->drawText(shadowBounds, flags, text);
  painter->setPen(textColor);
  painter->drawText(captionBounds, flags, text);
  return captionBounds.united(shadowBounds);
}

void TASLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!m_transparent) {
    painter.fillRect(rect(), Color());
  }
  QRect bounds(1, 0, width() - 2, height());
  const int flags =
      Qt::TextExpandTabs | (m_wordWrap ? Qt::TextWordWrap : 0) | AlignmentFlags(m_alignment);
  if (m_layout != tlTop) {
    bounds = DrawLinkText(&painter, bounds, flags, true);
    bounds.setLeft(0);
    bounds.setWidth(width());
    const int room = height() - (bounds.top() + bounds.height());
    // Integer division truncates toward zero, also when the text is taller than the label.
    bounds.translate(0, m_layout == tlBottom ? room : room / 2);
  }
  DrawLinkText(&painter, bounds, flags, false);
}

void TASLink::FitToText() {
  if (!m_autoSize) {
    return;
  }
  const QRect bounds(1, 0, std::max(width() - 2, 0), height());
  const QRect measured =
      DrawLinkText(nullptr, bounds, Qt::TextExpandTabs | (m_wordWrap ? Qt::TextWordWrap : 0), true);
  const int newWidth = measured.left() + measured.width() + 1;
  const int newHeight = measured.top() + measured.height();
  // A right-aligned label keeps its right edge where it was.
  const int left = m_alignment == taRightJustify ? x() + width() - newWidth : x();
  setGeometry(left, y(), newWidth, newHeight);
}

}  // namespace about
