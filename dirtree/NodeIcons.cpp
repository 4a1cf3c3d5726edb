#include "dirtree/NodeIcons.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <array>
#include <string_view>

namespace dirtree {

namespace {

struct StyleFallback {
  std::string_view themeName;
  QStyle::StandardPixmap pixmap;
};

constexpr std::array<StyleFallback, 7> StyleFallbacks = {{
    {"folder", QStyle::SP_DirClosedIcon},
    {"folder-open", QStyle::SP_DirOpenIcon},
    {"drive-harddisk", QStyle::SP_DriveHDIcon},
    {"drive-harddisk-solidstate", QStyle::SP_DriveHDIcon},
    {"drive-removable-media", QStyle::SP_DriveFDIcon},
    {"drive-optical", QStyle::SP_DriveCDIcon},
    {"folder-remote", QStyle::SP_DriveNetIcon},
}};

QStyle::StandardPixmap FallbackFor(std::string_view themeName) {
  for (const StyleFallback& fallback : StyleFallbacks) {
    if (fallback.themeName == themeName) {
      return fallback.pixmap;
    }
  }
  return QStyle::SP_DirClosedIcon;
}

}  // namespace

NodeIcons::NodeIcons(platform::IconSource& source, const QWidget& widget)
    : m_source(source), m_widget(widget) {}

QIcon NodeIcons::Single(int index) {
  const auto known = m_singles.constFind(index);
  if (known != m_singles.constEnd()) {
    return *known;
  }
  const std::string name = m_source.ThemeIconName(index);
  const QIcon fallback = m_widget.style()->standardIcon(FallbackFor(name));
  const QIcon icon =
      name.empty() ? fallback : QIcon::fromTheme(QString::fromStdString(name), fallback);
  m_singles.insert(index, icon);
  return icon;
}

QPixmap NodeIcons::WithShareEmblem(const QPixmap& base) {
  const QIcon emblem = QIcon::fromTheme(QStringLiteral("emblem-shared"),
                                        m_widget.style()->standardIcon(QStyle::SP_DriveNetIcon));
  QPixmap marked = base;
  if (marked.isNull()) {
    return marked;
  }
  const QSizeF size = marked.deviceIndependentSize();
  const QSize emblemSize((size / 2).toSize());
  QPainter painter(&marked);
  painter.drawPixmap(QPoint(0, static_cast<int>(size.height()) - emblemSize.height()),
                     emblem.pixmap(emblemSize, marked.devicePixelRatio()));
  return marked;
}

QIcon NodeIcons::Icon(int image, int selected, int overlay) {
  const bool shared = overlay == 0;
  QHash<QPair<int, int>, QIcon>& pairs = m_pairs[shared ? 1 : 0];
  const QPair<int, int> key(image, selected);
  const auto known = pairs.constFind(key);
  if (known != pairs.constEnd()) {
    return *known;
  }
  const int extent = m_widget.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &m_widget);
  const QSize size(extent, extent);
  QPixmap normal = Single(image).pixmap(size);
  QPixmap whenSelected = Single(selected).pixmap(size);
  if (shared) {
    normal = WithShareEmblem(normal);
    whenSelected = WithShareEmblem(whenSelected);
  }
  QIcon icon;
  icon.addPixmap(normal, QIcon::Normal);
  icon.addPixmap(whenSelected, QIcon::Selected);
  pairs.insert(key, icon);
  return icon;
}

}  // namespace dirtree
