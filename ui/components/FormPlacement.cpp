#include "ui/components/FormPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <array>
#include <charconv>
#include <string_view>

namespace ui {

namespace {

const std::string kSection = "Interface";
constexpr int kFormVersion = 0;
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
// The part of a window that must lie on a screen for the user to grab its title bar.
constexpr int kGrabbableWidth = 40;
constexpr int kGrabbableHeight = 20;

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
  const QSize grabbable(std::min(kGrabbableWidth, rectangle.width()),
                        std::min(kGrabbableHeight, rectangle.height()));
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect visible = rectangle.intersected(screen->availableGeometry());
    if (visible.width() >= grabbable.width() && visible.height() >= grabbable.height()) {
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
  const auto normal = ParseFourIntegers(file.ReadString(kSection, "NormPos", ""));
  if (!normal) {
    return;
  }
  const auto [left, top, right, bottom] = *normal;
  if (right <= left || bottom <= top) {
    return;
  }
  m_form.setGeometry(OnSomeScreen(QRect(QPoint(left, top), QSize(right - left, bottom - top))));
  if (file.ReadInteger(kSection, "ShowCmd", kShowNormal) == kShowMaximized) {
    m_form.setWindowState((m_form.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }
}

void FormPlacement::SaveFormPlacement() {
  if (!m_active || !m_openFile) {
    return;
  }
  const QRect normal =
      m_form.normalGeometry().isValid() ? m_form.normalGeometry() : m_form.geometry();
  int showCommand = kShowNormal;
  std::string minMax = FourIntegers(-1, -1, -1, -1);
  if (m_form.isMaximized()) {
    showCommand = kShowMaximized;
    minMax = FourIntegers(-1, -1, m_form.x(), m_form.y());
  } else if (m_form.isMinimized()) {
    showCommand = kShowMinimized;
  }
  platform::TIniFile file = m_openFile();
  file.WriteInteger(kSection, "FormVersion", kFormVersion);
  file.WriteInteger(kSection, "Flags", 0);
  file.WriteInteger(kSection, "ShowCmd", showCommand);
  file.WriteInteger(kSection, "PixelsPerInch", m_form.logicalDpiY());
  file.WriteString(kSection, "MinMaxPos", minMax);
  file.WriteString(kSection, "NormPos",
                   FourIntegers(normal.left(), normal.top(), normal.left() + normal.width(),
                                normal.top() + normal.height()));
}

}  // namespace ui
