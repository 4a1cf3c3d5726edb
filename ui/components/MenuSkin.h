#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace ui {

class MenuSkinStyle;

// The look of one main menu bar and its menus, in the flat style of the desktop tools of the
// XP years: an icon column, a framed light selection, etched separators. Only that bar and its
// menus change look, and only while the skin is active.
class MenuSkin : public QObject {
  Q_OBJECT

 public:
  MenuSkin(QMenuBar& menuBar, QObject* parent);
  ~MenuSkin() override;

  void SetActive(bool active);  // initially false
  bool Active() const { return m_active; }

  void SetFontName(const QString& name);  // initially "Tahoma"
  QString FontName() const { return m_fontName; }
  void SetFontSize(int points);  // initially 8
  int FontSize() const { return m_fontSize; }

  // Colours; with UseSystemColors (initially true) they follow the desktop's palette: the
  // backgrounds, icon column, bar and separators in the button-face colour, selection, its border
  // and check marks in the highlight colour, text and selected text in the menu-text colour,
  // disabled items in the inactive-caption colour.
  void SetUseSystemColors(bool use);
  bool UseSystemColors() const { return m_useSystemColors; }
  void SetColor(const QColor& color);
  QColor Color() const { return m_color; }
  void SetIconBackColor(const QColor& color);
  QColor IconBackColor() const { return m_iconBackColor; }
  void SetMenuBarColor(const QColor& color);
  QColor MenuBarColor() const { return m_menuBarColor; }
  void SetSeparatorColor(const QColor& color);
  QColor SeparatorColor() const { return m_separatorColor; }
  void SetSelectColor(const QColor& color);
  QColor SelectColor() const { return m_selectColor; }
  void SetSelectBorderColor(const QColor& color);
  QColor SelectBorderColor() const { return m_selectBorderColor; }
  void SetCheckedColor(const QColor& color);
  QColor CheckedColor() const { return m_checkedColor; }
  void SetFontColor(const QColor& color);
  QColor FontColor() const { return m_fontColor; }
  void SetSelectFontColor(const QColor& color);
  QColor SelectFontColor() const { return m_selectFontColor; }
  void SetDisabledColor(const QColor& color);
  QColor DisabledColor() const { return m_disabledColor; }

  void SetIconWidth(int width);  // initially 24
  int IconWidth() const { return m_iconWidth; }
  void SetDrawSelect(bool draw);  // initially true: the selection is filled and framed
  bool DrawSelect() const { return m_drawSelect; }
  void SetDrawMenuBar(bool draw);  // initially true: the bar takes the skin too
  bool DrawMenuBar() const { return m_drawMenuBar; }
  void SetGradient(bool gradient);  // initially false: icon column and selection in flat colours
  bool Gradient() const { return m_gradient; }
  void SetFlatMenu(bool flat);  // initially false: menus keep a shaded frame
  bool FlatMenu() const { return m_flatMenu; }
  void SetUseDimColor(bool use);  // initially false: icons of unselected items dimmed
  bool UseDimColor() const { return m_useDimColor; }
  void SetDimLevel(int percent);  // initially 30: how much dimmed icons fade
  int DimLevel() const { return m_dimLevel; }
  void SetGrayLevel(int percent);  // initially 10: how much disabled icons fade after greying
  int GrayLevel() const { return m_grayLevel; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeSystemColors();
  void Refresh();
  void Apply(QWidget& widget);
  void Remove(QWidget& widget);
  QList<QWidget*> SkinnedWidgets() const;
  void CollectMenus(QMenu& menu, QList<QWidget*>& widgets) const;
  template <typename Value>
  void Change(Value& setting, const Value& value);

  QPointer<QMenuBar> m_menuBar;
  MenuSkinStyle* m_style;
  QList<QPointer<QWidget>> m_skinned;
  bool m_active = false;
  QString m_fontName = QStringLiteral("Tahoma");
  int m_fontSize = 8;
  bool m_useSystemColors = true;
  QColor m_color;
  QColor m_iconBackColor;
  QColor m_menuBarColor;
  QColor m_separatorColor;
  QColor m_selectColor;
  QColor m_selectBorderColor;
  QColor m_checkedColor;
  QColor m_fontColor;
  QColor m_selectFontColor;
  QColor m_disabledColor;
  int m_iconWidth = 24;
  bool m_drawSelect = true;
  bool m_drawMenuBar = true;
  bool m_gradient = false;
  bool m_flatMenu = false;
  bool m_useDimColor = false;
  int m_dimLevel = 30;
  int m_grayLevel = 10;
};

}  // namespace ui
