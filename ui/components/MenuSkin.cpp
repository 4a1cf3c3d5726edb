#include "ui/components/MenuSkin.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include "ui/components/MenuSkinStyle.h"

namespace ui {

namespace {
// Desktops on Linux have no inactive-caption colour; this is the classic Windows value.
const QColor InactiveCaption(128, 128, 128);
}  // namespace

MenuSkin::MenuSkin(QMenuBar& menuBar, QObject* parent)
    : QObject(parent), m_menuBar(&menuBar), m_style(new MenuSkinStyle(*this, this)) {
  TakeSystemColors();
  menuBar.installEventFilter(this);
}

MenuSkin::~MenuSkin() {
  SetActive(false);
}

void MenuSkin::TakeSystemColors() {
  const QPalette palette = QApplication::palette("QMenu");
  const QColor buttonFace = palette.color(QPalette::Active, QPalette::Button);
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  const QColor menuText = palette.color(QPalette::Active, QPalette::WindowText);
  m_color = m_iconBackColor = m_menuBarColor = m_separatorColor = buttonFace;
  m_selectColor = m_selectBorderColor = m_checkedColor = highlight;
  m_fontColor = m_selectFontColor = menuText;
  m_disabledColor = InactiveCaption;
}

template <typename Value>
void MenuSkin::Change(Value& setting, const Value& value) {
  if (setting == value) {
    return;
  }
  setting = value;
  Refresh();
}

void MenuSkin::SetActive(bool active) {
  if (active == m_active) {
    return;
  }
  m_active = active;
  if (m_active) {
    Refresh();
    return;
  }
  for (const QPointer<QWidget>& widget : m_skinned) {
    if (widget) {
      Remove(*widget);
    }
  }
  m_skinned.clear();
}

QList<QWidget*> MenuSkin::SkinnedWidgets() const {
  QList<QWidget*> widgets;
  if (!m_menuBar) {
    return widgets;
  }
  widgets.append(m_menuBar);
  for (QAction* action : m_menuBar->actions()) {
    if (QMenu* menu = action->menu()) {
      CollectMenus(*menu, widgets);
    }
  }
  return widgets;
}

void MenuSkin::CollectMenus(QMenu& menu, QList<QWidget*>& widgets) const {
  if (widgets.contains(&menu)) {
    return;
  }
  widgets.append(&menu);
  for (QAction* action : menu.actions()) {
    if (QMenu* submenu = action->menu()) {
      CollectMenus(*submenu, widgets);
    }
  }
}

void MenuSkin::Refresh() {
  if (!m_active) {
    return;
  }
  for (QWidget* widget : SkinnedWidgets()) {
    if (!m_skinned.contains(widget)) {
      m_skinned.append(widget);
      widget->installEventFilter(this);
    }
    Apply(*widget);
  }
}

void MenuSkin::Apply(QWidget& widget) {
  QFont font(m_fontName);
  font.setPointSize(m_fontSize);
  widget.setFont(font);
  if (widget.style() == m_style) {
    // A setting changed: the widget measures its items anew.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(&widget, &styleChange);
  } else {
    widget.setStyle(m_style);
  }
  widget.update();
}

void MenuSkin::Remove(QWidget& widget) {
  widget.removeEventFilter(this);
  widget.setStyle(nullptr);
  widget.setFont(QFont());
}

bool MenuSkin::eventFilter(QObject* watched, QEvent* event) {
  if (m_active && event->type() == QEvent::ActionAdded) {
    Refresh();
  }
  return QObject::eventFilter(watched, event);
}

void MenuSkin::SetFontName(const QString& name) {
  Change(m_fontName, name);
}

void MenuSkin::SetFontSize(int points) {
  Change(m_fontSize, points);
}

void MenuSkin::SetUseSystemColors(bool use) {
  if (use == m_useSystemColors) {
    return;
  }
  m_useSystemColors = use;
  if (use) {
    TakeSystemColors();
  }
  Refresh();
}

void MenuSkin::SetColor(const QColor& color) {
  Change(m_color, color);
}
void MenuSkin::SetIconBackColor(const QColor& color) {
  Change(m_iconBackColor, color);
}
void MenuSkin::SetMenuBarColor(const QColor& color) {
  Change(m_menuBarColor, color);
}
void MenuSkin::SetSeparatorColor(const QColor& color) {
  Change(m_separatorColor, color);
}
void MenuSkin::SetSelectColor(const QColor& color) {
  Change(m_selectColor, color);
}
void MenuSkin::SetSelectBorderColor(const QColor& color) {
  Change(m_selectBorderColor, color);
}
void MenuSkin::SetCheckedColor(const QColor& color) {
  Change(m_checkedColor, color);
}
void MenuSkin::SetFontColor(const QColor& color) {
  Change(m_fontColor, color);
}
void MenuSkin::SetSelectFontColor(const QColor& color) {
  Change(m_selectFontColor, color);
}
void MenuSkin::SetDisabledColor(const QColor& color) {
  Change(m_disabledColor, color);
}
void MenuSkin::SetIconWidth(int width) {
  Change(m_iconWidth, width);
}
void MenuSkin::SetDrawSelect(bool draw) {
  Change(m_drawSelect, draw);
}
void MenuSkin::SetDrawMenuBar(bool draw) {
  Change(m_drawMenuBar, draw);
}
void MenuSkin::SetGradient(bool gradient) {
  Change(m_gradient, gradient);
}
void MenuSkin::SetFlatMenu(bool flat) {
  Change(m_flatMenu, flat);
}
void MenuSkin::SetUseDimColor(bool use) {
  Change(m_useDimColor, use);
}
void MenuSkin::SetDimLevel(int percent) {
  Change(m_dimLevel, percent);
}
void MenuSkin::SetGrayLevel(int percent) {
  Change(m_grayLevel, percent);
}

}  // namespace ui
