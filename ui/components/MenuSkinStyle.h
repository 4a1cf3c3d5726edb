#pragma once

#include <QProxyStyle>

class QStyleOptionMenuItem;

namespace ui {

class MenuSkin;

// Draws menu bars and menus with the settings of a MenuSkin; everything else is left to the
// application's style. Only the skin's own bar and menus are given this style.
class MenuSkinStyle : public QProxyStyle {
  Q_OBJECT

 public:
  MenuSkinStyle(const MenuSkin& skin, QObject* parent);

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;

 private:
  void DrawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
  void DrawItemBackground(QPainter* painter, const QRect& area, const QRect& column) const;
  void DrawSeparator(QPainter* painter, const QRect& area, const QRect& column) const;
  void DrawItemText(const QStyleOptionMenuItem& item, QPainter* painter, bool enabled,
                    bool selected) const;
  void DrawMenuBarItem(const QStyleOption* option, QPainter* painter) const;
  void DrawSelection(QPainter* painter, const QRect& area) const;
  void DrawCheckMark(QPainter* painter, const QRect& column, bool withIcon) const;
  QPixmap ItemIcon(const QIcon& icon, int side, bool enabled, bool selected) const;

  const MenuSkin& m_skin;
};

}  // namespace ui
