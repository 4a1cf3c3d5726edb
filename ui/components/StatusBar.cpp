/*
 * Draws a one-line status text and limits how often it is refreshed. SetText and SetPath just
 * store the latest value and schedule the frame timer; when it fires, ShowLatestText copies that
 * value to the shown fields, requests a repaint and tells assistive tools. Texts replaced before
 * the timer fires are never drawn, so frequent updates stay cheap.
 */
#include "ui/components/StatusBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "platform/DisplayText.h"
#include "ui/components/EntryTexts.h"

namespace ui {

namespace {

constexpr int Height = 19;
constexpr int FrameMilliseconds = 16;
constexpr int TextMargin = 3;

class StatusBarAccessible : public QAccessibleWidget {
 public:
  explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

  QString text(QAccessible::Text kind) const override {
    // Reads the latest stored text, which may be newer than the one on screen.
    if (kind == QAccessible::Name || kind == QAccessible::Value) {
      return QString::fromStdString(static_cast<const StatusBar*>(widget())->Text());
    }
    return QAccessibleWidget::text(kind);
  }
};

// Qt asks installed factories with each class name in turn, so any other name gets null and is
// left to the others.
QAccessibleInterface* StatusBarAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(StatusBar::staticMetaObject.className())) {
    if (auto* bar = qobject_cast<StatusBar*>(object)) {
      return new StatusBarAccessible(bar);
    }
  }
  return nullptr;
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), m_frameTimer(this) {
  // A static initialiser runs once, so the factory is installed with the first bar and not again
  // for later ones.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(StatusBarAccessibleFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setFixedHeight(Height);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_frameTimer.setSingleShot(true);
  connect(&m_frameTimer, &QTimer::timeout, this, &StatusBar::ShowLatestText);
  m_sinceLastRepaint.start();
}

void StatusBar::SetText(const std::string& text) {
  m_text = text;
  m_textIsPath = false;
  ScheduleRepaint();
}

void StatusBar::SetPath(const std::string& path) {
  m_text = path;
  m_textIsPath = true;
  ScheduleRepaint();
}

// Waits for what remains of the 16 ms since the last refresh. If 5 ms have passed, the timer runs
// for 11; after 200 ms the elapsed time is capped at 16 and the wait is 0, so the refresh comes
// with the next pass of the event loop. A running timer is left alone, as restarting it at each
// new text could postpone the refresh again and again.
void StatusBar::ScheduleRepaint() {
  if (!m_frameTimer.isActive()) {
    const auto elapsed =
        static_cast<int>(std::min<qint64>(m_sinceLastRepaint.elapsed(), FrameMilliseconds));
    m_frameTimer.start(FrameMilliseconds - elapsed);
  }
}

const std::string& StatusBar::Text() const {
  return m_text;
}

QSize StatusBar::sizeHint() const {
  return {QWidget::sizeHint().width(), Height};
}

void StatusBar::ShowLatestText() {
  m_sinceLastRepaint.restart();
  const QString latest =
      QString::fromStdString(m_textIsPath ? platform::DisplayPath(m_text) : m_text);
  // Setting the same text again costs neither a repaint nor an accessibility event.
  if (latest == m_shownText) {
    return;
  }
  m_shownText = latest;
  // Keeps the full path for paintEvent to shorten to the current width; left empty, it marks an
  // ordinary text.
  m_shownPath = m_textIsPath ? m_text : std::string();
  update();
  if (QAccessible::isActive()) {
    // The text serves as both value and name of the bar, so both changes are announced.
    QAccessibleValueChangeEvent valueChange(this, m_shownText);
    QAccessible::updateAccessibility(&valueChange);
    QAccessibleEvent nameChange(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChange);
  }
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());

  // One sunken panel across the bar, as the status bars of the desktop tools our users know.
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.rect = rect().adjusted(0, 2, 0, 0);
  panel.lineWidth = 1;
  // Added after initFrom, which sets the state from the widget and would overwrite it.
  panel.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &panel, &painter, this);

  const QRect textArea = panel.rect.adjusted(TextMargin, 0, -TextMargin, 0);
  // A path loses folders from its middle, so that its file name stays in view.
  const QString shown =
      m_shownPath.empty() ? fontMetrics().elidedText(m_shownText, Qt::ElideRight, textArea.width())
                          : ElidedPath(m_shownPath, fontMetrics(), textArea.width());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

}  // namespace ui
