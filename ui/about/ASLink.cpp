/*
 * Handles the link label's state, input and keyboard access. Property setters store a value, then
 * repaint, refit or notify accessibility according to what it affects. A left press and release
 * inside the label lead to Click, which signals first and then has the shell open an address
 * composed at that moment. Changing the caption or ShowAccelChar registers shortcuts again; their
 * ids come back through event(), which passes the focus to FocusControl. Hovering swaps the
 * palette's text colour and keeps the previous one in m_hoverSavedColor.
 */
#include "ui/about/ASLink.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <algorithm>

#include "ui/about/AboutResources.h"
#include "ui/about/Accelerator.h"
#include "ui/about/LinkAccessible.h"
#include "ui/about/LinkAddress.h"

namespace about {

TColor TColor::FromRole(QPalette::ColorRole role) {
  // The invalid colour is only a filler: Resolve ignores it once a role is set, and since it is
  // the same every time, two colours made from one role compare equal.
  TColor color{QColor{}};
  color.m_role = role;
  return color;
}

QColor TColor::Resolve(const QPalette& palette) const {
  return m_role ? palette.color(*m_role) : m_fixed;
}

TColor clBtnHighlight() {
  return TColor::FromRole(QPalette::Light);
}

TASLink::TASLink(platform::Shell& shell, QWidget* parent) : QWidget(parent), m_shell(shell) {
  InstallLinkAccessibility();
  resize(65, 17);
  // Gives leaveEvent a real colour to restore even if no enterEvent came before it.
  m_hoverSavedColor = FontColor();
  setCursor(HandCursor());
  // The watched control is another widget, so its focus events never arrive here; the
  // application-wide signal is used instead. Passing this as context ends the connection with the
  // label.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

void TASLink::SetFocusControl(QWidget* control) {
  if (m_focusControl) {
    // Without this, a control that was replaced would still trigger repaints here when destroyed,
    // and setting the same control twice would stack connections.
    disconnect(m_focusControl, &QObject::destroyed, this, nullptr);
  }
  m_focusControl = control;
  if (control != nullptr) {
    // The pointer forgets a destroyed control by itself; this only keeps the repaint rule.
    connect(control, &QObject::destroyed, this, [this] {
      if (m_showFocus) {
        update();
      }
    });
  }
  if (m_showFocus) {
    update();
  }
}

void TASLink::SetAlignment(TAlignment alignment) {
  if (alignment != m_alignment) {
    m_alignment = alignment;
    update();
  }
}

void TASLink::SetAutoSize(bool autoSize) {
  if (autoSize != m_autoSize) {
    m_autoSize = autoSize;
    FitToText();
  }
}

void TASLink::SetLayout(TTextLayout layout) {
  if (layout != m_layout) {
    m_layout = layout;
    update();
  }
}

void TASLink::SetShadowColor(const TColor& color) {
  if (!(color == m_shadowColor)) {
    m_shadowColor = color;
    update();
  }
}

void TASLink::SetShadowSize(std::uint8_t size) {
  if (size != m_shadowSize) {
    m_shadowSize = size;
    // With spLeftTop and no word wrap, going from size 1 to 3 makes the label 2 pixels wider and
    // taller. FitToText does nothing when AutoSize is off, so the repaint is asked for separately.
    FitToText();
    update();
  }
}

void TASLink::SetShadowPos(TShadowPosition position) {
  if (position != m_shadowPos) {
    m_shadowPos = position;
    update();
  }
}

void TASLink::SetWordWrap(bool wordWrap) {
  if (wordWrap != m_wordWrap) {
    m_wordWrap = wordWrap;
    FitToText();
  }
}

void TASLink::SetShowAccelChar(bool show) {
  if (show != m_showAccelChar) {
    m_showAccelChar = show;
    // Hiding the accelerator must also release its shortcuts, which GrabAccelerator does before it
    // tests the flag.
    GrabAccelerator();
    update();
  }
}

void TASLink::SetShowFocus(bool show) {
  if (show != m_showFocus) {
    m_showFocus = show;
    update();
  }
}

void TASLink::SetURLAdr(const QString& address) {
  if (address != m_urlAdr) {
    m_urlAdr = address;
    AddressChanged();
  }
}

void TASLink::SetURLEnabled(bool enabled) {
  m_urlEnabled = enabled;
}

void TASLink::SetURLFile(const QString& file) {
  if (file != m_urlFile) {
    m_urlFile = file;
    AddressChanged();
  }
}

void TASLink::SetURLType(TURLType type) {
  if (type != m_urlType) {
    m_urlType = type;
    AddressChanged();
  }
}

void TASLink::SetURLTypeAdd(bool add) {
  if (add != m_urlTypeAdd) {
    m_urlTypeAdd = add;
    AddressChanged();
  }
}

void TASLink::AddressChanged() {
  QAccessibleEvent event(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}

void TASLink::SetLinkColor(const QColor& color) {
  // Used at the next enterEvent; a label already under the mouse keeps its present colour until
  // then.
  m_linkColor = color;
}

void TASLink::SetTransparent(bool transparent) {
  if (transparent != m_transparent) {
    m_transparent = transparent;
    update();
  }
}

void TASLink::SetCaption(const QString& caption) {
  if (caption == m_caption) {
    return;
  }
  m_caption = caption;
  // Reads m_caption, so the new text has to be stored first.
  GrabAccelerator();
  update();
  FitToText();
  QAccessibleEvent event(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

QColor TASLink::FontColor() const {
  // Names the Active group so that a disabled label still reports its own colour, not the grey,
  // and hovering saves and restores the right one.
  return palette().color(QPalette::Active, QPalette::WindowText);
}

void TASLink::SetFontColor(const QColor& color) {
  if (color == FontColor()) {
    return;
  }
  // The disabled group keeps its grey: a disabled label never shows the hover colour.
  QPalette changed = palette();
  changed.setColor(QPalette::Active, QPalette::WindowText, color);
  changed.setColor(QPalette::Inactive, QPalette::WindowText, color);
  setPalette(changed);
  update();
  FitToText();
}

QColor TASLink::Color() const {
  return palette().color(QPalette::Window);
}

void TASLink::SetColor(const QColor& color) {
  if (color == Color()) {
    return;
  }
  QPalette changed = palette();
  changed.setColor(QPalette::Window, color);
  setPalette(changed);
  update();
}

QString TASLink::LinkAddress() const {
  return ComposeLinkAddress(m_urlType, m_urlTypeAdd, m_urlAdr, m_urlFile);
}

void TASLink::Click() {
  // Directly connected handlers run before the address is built, so one that changes URLAdr or
  // clears URLEnabled affects this very click.
  emit OnClick();
  OpenLink();
  update();
}

void TASLink::OpenLink() {
  if (m_urlEnabled) {
    m_shell.OpenAddress(LinkAddress().toStdString());
  }
}

bool TASLink::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // Ids that this label did not register go on to QWidget.
    if (std::find(m_shortcutIds.begin(), m_shortcutIds.end(), shortcut->shortcutId()) !=
        m_shortcutIds.end()) {
      AcceleratorPressed();
      return true;
    }
  }
  return QWidget::event(event);
}

void TASLink::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    update();
    FitToText();
  } else if (event->type() == QEvent::EnabledChange) {
    update();
  }
}

void TASLink::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // Must come before the colour change, or the link colour itself would be saved. With black text
  // and a blue link, entering saves black and shows blue, and leaving puts black back.
  m_hoverSavedColor = FontColor();
  SetFontColor(m_linkColor);
}

void TASLink::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  SetFontColor(m_hoverSavedColor);
}

void TASLink::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void TASLink::mouseReleaseEvent(QMouseEvent* event) {
  // Dragging off the label before letting go cancels the click, as does a press with another
  // button.
  const bool clicked = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
  m_pressed = false;
  QWidget::mouseReleaseEvent(event);
  if (clicked) {
    Click();
  }
}

void TASLink::mouseDoubleClickEvent(QMouseEvent* event) {
  // QWidget's version calls mousePressEvent, which sets m_pressed again, so the second release
  // clicks too: a double click gives OnClick, OnDblClick, OnClick.
  QWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) {
    emit OnDblClick();
  }
}

void TASLink::FocusChanged(QWidget* now) {
  // When the application loses the focus, now is null; the first test keeps a label without a
  // control from counting that as a match.
  const bool focused = m_focusControl != nullptr && m_focusControl == now;
  if (focused != m_focusControlFocused) {
    m_focusControlFocused = focused;
    if (m_showFocus) {
      update();
    }
  }
}

void TASLink::GrabAccelerator() {
  // Old grabs go first, so a changed caption leaves no stale key behind and an unchanged one is
  // not registered twice. A caption of "&Web" ends with two ids, for Alt+W and Alt+Shift+W.
  for (const int id : m_shortcutIds) {
    releaseShortcut(id);
  }
  m_shortcutIds.clear();
  const std::optional<QChar> accelerator = AcceleratorOf(m_caption);
  if (!m_showAccelChar || !accelerator) {
    return;
  }
  const QKeySequence withAlt = QKeySequence::mnemonic(QStringLiteral("&") + *accelerator);
  // The mnemonic is empty where the platform has none, as on macOS, and withAlt[0] below needs an
  // entry.
  if (withAlt.isEmpty()) {
    return;
  }
  // The letter counts in either case: with Shift held, Qt reports the same key with one more
  // modifier, which a mnemonic alone would not match.
  const Qt::Key key = withAlt[0].key();
  m_shortcutIds.push_back(grabShortcut(withAlt));
  m_shortcutIds.push_back(grabShortcut(QKeySequence(Qt::AltModifier | Qt::ShiftModifier | key)));
}

void TASLink::AcceleratorPressed() {
  QWidget* control = m_focusControl;
  if (control == nullptr || !isEnabled() || !m_showAccelChar) {
    return;
  }
  // A hidden, disabled or Qt::NoFocus control is left alone, though event() still consumes the
  // key.
  const bool canFocus =
      control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
  if (canFocus) {
    control->setFocus(Qt::ShortcutFocusReason);
  }
}

}  // namespace about
