#include "ui/components/FormPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace ui {

namespace {

const std::string SectionName = "Interface";
constexpr int StoredFormVersion = 0;
constexpr int ShowNormal = 1;
constexpr int ShowMinimized = 2;
constexpr int ShowMaximized = 3;
// The part of a window that must lie on a screen for the user to grab its title bar.
constexpr int GrabbableWidth = 40;
constexpr int GrabbableHeight = 20;
// Far beyond any arrangement of screens, yet twice of it still fits an int.
constexpr std::int64_t Farthest = std::int64_t{1} << 24;

std::string FourIntegers(int first, int second, int third, int fourth) {
  return std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(third) + "," +
         std::to_string(fourth);
}

std::optional<std::array<int, 4>> ParseFourIntegers(std::string_view text) {
  std::array<int, 4> values{};
  for (std::size_t position = 0; position < values.size(); ++position) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, values[position]);
    if (error != std::errc{}) {
      return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
    const bool last = position + 1 == values.size();
    if (last ? !text.empty() : !text.starts_with(',')) {
      return std::nullopt;
    }
    if (!last) {
      text.remove_prefix(1);
    }
  }
  return values;
}

}  // namespace

FormPlacement::FormPlacement(QWidget& form, QObject* parent) : QObject(parent), m_form(form) {
  m_form.installEventFilter(this);
}

void FormPlacement::SetIniFile(std::function<platform::TIniFile()> openFile) {
  m_openFile = std::move(openFile);
}

void FormPlacement::SetActive(bool active) {
  m_active = active;
}

bool FormPlacement::Active() const {
  return m_active;
}

bool FormPlacement::eventFilter(QObject* watched, QEvent* event) {
  // The show event comes before the window reaches the screen, so it appears in place.
  if (watched == &m_form && event->type() == QEvent::Show && !m_restoredOnShow && m_active) {
    m_restoredOnShow = true;
    RestoreFormPlacement();
  }
  return QObject::eventFilter(watched, event);
}

QRect FormPlacement::OnSomeScreen(const QRect& rectangle) {
  // The title bar runs along the top edge: a window that covers a screen with its top edge far
  // off it cannot be grabbed either.
  const QRect titleBar(rectangle.topLeft(),
                       QSize(rectangle.width(), std::min(GrabbableHeight, rectangle.height())));
  const int grabbableWidth = std::min(GrabbableWidth, rectangle.width());
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect visible = titleBar.intersected(screen->availableGeometry());
    if (visible.width() >= grabbableWidth && visible.height() >= titleBar.height()) {
      return rectangle;
    }
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) {
    return rectangle;
  }
  const QRect area = primary->availableGeometry();
  QRect moved(QPoint(), rectangle.size().boundedTo(area.size()));
  moved.moveCenter(area.center());
  return moved;
}

void FormPlacement::RestoreFormPlacement() {
  if (!m_active || !m_openFile) {
    return;
  }
  const platform::TIniFile file = m_openFile();
  const auto normal = ParseFourIntegers(file.ReadString(SectionName, "NormPos", ""));
  if (!normal) {
    return;
  }
  const auto [left, top, right, bottom] = *normal;
  const std::int64_t width = std::int64_t{right} - left;
  const std::int64_t height = std::int64_t{bottom} - top;
  if (width <= 0 || height <= 0) {
    return;
  }
  // A damaged or hand-edited file may hold numbers beyond any desktop: they are cut to what a
  // rectangle can hold, and OnSomeScreen then brings such a window where it can be grabbed.
  const auto within = [](std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -Farthest, Farthest));
  };
  m_form.setGeometry(
      OnSomeScreen(QRect(QPoint(within(left), within(top)), QSize(within(width), within(height)))));
  if (file.ReadInteger(SectionName, "ShowCmd", ShowNormal) == ShowMaximized) {
    m_form.setWindowState((m_form.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }
}

void FormPlacement::SaveFormPlacement() {
  if (!m_active || !m_openFile) {
    return;
  }
  const QRect normal =
      m_form.normalGeometry().isValid() ? m_form.normalGeometry() : m_form.geometry();
  int showCommand = ShowNormal;
  std::string minMax = FourIntegers(-1, -1, -1, -1);
  if (m_form.isMaximized()) {
    showCommand = ShowMaximized;
    minMax = FourIntegers(-1, -1, m_form.x(), m_form.y());
  } else if (m_form.isMinimized()) {
    showCommand = ShowMinimized;
  }
  platform::TIniFile file = m_openFile();
  file.WriteInteger(SectionName, "FormVersion", StoredFormVersion);
  file.WriteInteger(SectionName, "Flags", 0);
  file.WriteInteger(SectionName, "ShowCmd", showCommand);
  file.WriteInteger(SectionName, "PixelsPerInch", m_form.logicalDpiY());
  file.WriteString(SectionName, "MinMaxPos", minMax);
  file.WriteString(SectionName, "NormPos",
                   FourIntegers(normal.left(), normal.top(), normal.left() + normal.width(),
                                normal.top() + normal.height()));
}

}  // namespace ui
