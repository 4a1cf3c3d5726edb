#include "dirtree/NodeIcons.h"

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

QIcon NodeIcons::Icon(int image, int selected) {
  const QPair<int, int> key(image, selected);
  const auto known = m_pairs.constFind(key);
  if (known != m_pairs.constEnd()) {
    return *known;
  }
  const int extent = m_widget.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &m_widget);
  const QSize size(extent, extent);
  QIcon icon;
  icon.addPixmap(Single(image).pixmap(size), QIcon::Normal);
  icon.addPixmap(Single(selected).pixmap(size), QIcon::Selected);
  m_pairs.insert(key, icon);
  return icon;
}

}  // namespace dirtree
