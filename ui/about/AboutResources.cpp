/*
 * Loads the About box's cursor and pictures from the Qt resources, building each result afresh on
 * every call.
 */
#include "ui/about/AboutResources.h"

#include <QApplication>
#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QStyle>

namespace about {

QCursor HandCursor() {
  return QCursor(QPixmap(QString::fromLatin1(HandCursorResource)), HandCursorHotSpotX,
                 HandCursorHotSpotY);
}

QPixmap ProgramIcon(int size) {
  const QPixmap icon(QString::fromLatin1(ProgramIconResource));
  if (!icon.isNull()) {
    // The result is exactly size by size, so a picture that is not square gets stretched.
    return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (!QApplication::windowIcon().isNull()) {
    return QApplication::windowIcon().pixmap(size, size);
  }
  return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(size, size);
}

QPixmap SpeechBubble() {
  const QImage bubble(QString::fromLatin1(SpeechBubbleResource));
  // ARGB32 gives each pixel one QRgb with alpha, which the cast below relies on.
  QImage transparent = bubble.convertToFormat(QImage::Format_ARGB32);
  const QRgb background = qRgb(255, 0, 255);
  for (int row = 0; row < transparent.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(transparent.scanLine(row));
    for (int column = 0; column < transparent.width(); ++column) {
      // Only opaque, exact magenta matches; blended shades stay. A null image has no rows and
      // yields a null pixmap.
      if (line[column] == background) {
        line[column] = qRgba(0, 0, 0, 0);
      }
    }
  }
  return QPixmap::fromImage(transparent);
}

}  // namespace about
