#include "ui/components/MenuSkinStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

#include "ui/components/MenuSkin.h"

namespace ui {

namespace {

constexpr int TextGap = 8;
constexpr int ArrowWidth = 16;
constexpr int ShortcutGap = 24;
constexpr int SeparatorHeight = 5;
constexpr int MinimumItemHeight = 20;
constexpr int BarItemPadding = 6;

// `color` moved `percent` of the way towards white.
QColor Faded(const QColor& color, int percent) {
  const auto fade = [percent](int channel) { return channel + (255 - channel) * percent / 100; };
  return QColor(fade(color.red()), fade(color.green()), fade(color.blue()));
}

QImage Greyed(const QImage& source, int fadePercent) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = Faded(QColor(qGray(line[x]), 0, 0), fadePercent).red();
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  return image;
}

}  // namespace

MenuSkinStyle::MenuSkinStyle(const MenuSkin& skin, QObject* parent)
    : QProxyStyle(QApplication::style()->name()), m_skin(skin) {
  setParent(parent);
}

void MenuSkinStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case CE_MenuItem:
      DrawMenuItem(option, painter, widget);
      return;
    case CE_MenuEmptyArea:
      painter->fillRect(option->rect, m_skin.Color());
      return;
    case CE_MenuBarItem:
      if (m_skin.DrawMenuBar()) {
        DrawMenuBarItem(option, painter);
        return;
      }
      break;
    case CE_MenuBarEmptyArea:
      if (m_skin.DrawMenuBar()) {
        painter->fillRect(option->rect, m_skin.MenuBarColor());
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case PE_PanelMenu:
      painter->fillRect(option->rect, m_skin.Color());
      return;
    case PE_FrameMenu: {
      const QRect frame = option->rect.adjusted(0, 0, -1, -1);
      painter->setPen(m_skin.Color().darker(m_skin.FlatMenu() ? 130 : 170));
      painter->drawRect(frame);
      if (!m_skin.FlatMenu()) {
        painter->setPen(Faded(m_skin.Color(), 60));
        painter->drawLine(frame.topLeft() + QPoint(1, 1), frame.topRight() + QPoint(-1, 1));
        painter->drawLine(frame.topLeft() + QPoint(1, 1), frame.bottomLeft() + QPoint(1, -1));
      }
      return;
    }
    case PE_PanelMenuBar:
      if (m_skin.DrawMenuBar()) {
        painter->fillRect(option->rect, m_skin.MenuBarColor());
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int MenuSkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
  switch (metric) {
    case PM_MenuPanelWidth:
      return m_skin.FlatMenu() ? 1 : 2;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
      return 1;
    case PM_MenuBarPanelWidth:
    case PM_MenuBarVMargin:
    case PM_MenuBarHMargin:
      return m_skin.DrawMenuBar() ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
    case PM_SmallIconSize:
      return 16;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QSize MenuSkinStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contents, const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (item == nullptr) {
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
  }
  const QFontMetrics metrics(item->font);
  if (type == CT_MenuItem) {
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
      return {contents.width(), SeparatorHeight};
    }
    const QStringList parts = item->text.split(u'\t');
    int width = m_skin.IconWidth() + TextGap +
                metrics.horizontalAdvance(QString(parts.first()).remove(u'&')) + ArrowWidth;
    if (parts.size() > 1) {
      width += ShortcutGap + metrics.horizontalAdvance(parts.at(1));
    }
    return {width, std::max(MinimumItemHeight, metrics.height() + 6)};
  }
  if (type == CT_MenuBarItem && m_skin.DrawMenuBar()) {
    return {metrics.horizontalAdvance(QString(item->text).remove(u'&')) + 2 * BarItemPadding,
            metrics.height() + 6};
  }
  return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

void MenuSkinStyle::DrawSelection(QPainter* painter, const QRect& area) const {
  if (m_skin.Gradient()) {
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setColorAt(0, Faded(m_skin.SelectColor(), 85));
    fill.setColorAt(1, Faded(m_skin.SelectColor(), 55));
    painter->fillRect(area, fill);
  } else {
    painter->fillRect(area, Faded(m_skin.SelectColor(), 70));
  }
  painter->setPen(m_skin.SelectBorderColor());
  painter->drawRect(area.adjusted(0, 0, -1, -1));
}

void MenuSkinStyle::DrawMenuBarItem(const QStyleOption* option, QPainter* painter) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (item == nullptr) {
    return;
  }
  painter->fillRect(option->rect, m_skin.MenuBarColor());
  const bool enabled = (option->state & State_Enabled) != 0;
  const bool selected = enabled && (option->state & (State_Selected | State_Sunken)) != 0;
  if (selected && m_skin.DrawSelect()) {
    DrawSelection(painter, option->rect);
  }
  painter->setFont(item->font);
  painter->setPen(!enabled   ? m_skin.DisabledColor()
                  : selected ? m_skin.SelectFontColor()
                             : m_skin.FontColor());
  painter->drawText(option->rect, Qt::AlignCenter | Qt::TextShowMnemonic, item->text);
}

void MenuSkinStyle::DrawCheckMark(QPainter* painter, const QRect& column, bool withIcon) const {
  const QRect box = column.adjusted(2, 1, -2, -1);
  painter->fillRect(box, Faded(m_skin.CheckedColor(), 75));
  painter->setPen(m_skin.CheckedColor());
  painter->drawRect(box.adjusted(0, 0, -1, -1));
  if (withIcon) {
    return;
  }
  const QPointF centre = QRectF(box).center();
  QPainterPath tick;
  tick.moveTo(centre + QPointF(-4, 0));
  tick.lineTo(centre + QPointF(-1, 3));
  tick.lineTo(centre + QPointF(4, -3));
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(m_skin.FontColor(), 1.6));
  painter->drawPath(tick);
  painter->restore();
}

QPixmap MenuSkinStyle::ItemIcon(const QIcon& icon, int side, bool enabled, bool selected) const {
  const QPixmap pixmap = icon.pixmap(side, side);
  if (!enabled) {
    return QPixmap::fromImage(Greyed(pixmap.toImage(), m_skin.GrayLevel()));
  }
  if (m_skin.UseDimColor() && !selected) {
    QPixmap dimmed(pixmap.size());
    dimmed.fill(Qt::transparent);
    QPainter painter(&dimmed);
    painter.setOpacity(1.0 - m_skin.DimLevel() / 100.0);
    painter.drawPixmap(0, 0, pixmap);
    return dimmed;
  }
  return pixmap;
}

void MenuSkinStyle::DrawMenuItem(const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (item == nullptr) {
    return;
  }
  const QRect area = option->rect;
  const QRect column(area.left(), area.top(), m_skin.IconWidth(), area.height());
  painter->save();
  DrawItemBackground(painter, area, column);
  if (item->menuItemType == QStyleOptionMenuItem::Separator) {
    DrawSeparator(painter, area, column);
    painter->restore();
    return;
  }
  const bool enabled = (option->state & State_Enabled) != 0;
  const bool selected = enabled && (option->state & State_Selected) != 0;
  if (selected && m_skin.DrawSelect()) {
    DrawSelection(painter, area.adjusted(1, 0, -1, 0));
  }
  const bool hasIcon = !item->icon.isNull();
  if (item->checked) {
    DrawCheckMark(painter, column, hasIcon);
  }
  if (hasIcon) {
    const int side = pixelMetric(PM_SmallIconSize, option, widget);
    const QPixmap icon = ItemIcon(item->icon, side, enabled, selected);
    const QRect place = QStyle::alignedRect(option->direction, Qt::AlignCenter,
                                            icon.deviceIndependentSize().toSize(), column);
    painter->drawPixmap(place, icon);
  }
  DrawItemText(*item, painter, enabled, selected);
  if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
    QStyleOption arrow = *option;
    arrow.rect = QRect(area.right() - ArrowWidth + 4, area.top(), ArrowWidth - 8, area.height());
    arrow.palette.setColor(QPalette::ButtonText, painter->pen().color());
    QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
  }
  painter->restore();
}

void MenuSkinStyle::DrawItemBackground(QPainter* painter, const QRect& area,
                                       const QRect& column) const {
  painter->fillRect(area, m_skin.Color());
  if (m_skin.Gradient()) {
    QLinearGradient fill(column.topLeft(), column.topRight());
    fill.setColorAt(0, Faded(m_skin.IconBackColor(), 60));
    fill.setColorAt(1, m_skin.IconBackColor());
    painter->fillRect(column, fill);
  } else {
    painter->fillRect(column, m_skin.IconBackColor());
  }
}

void MenuSkinStyle::DrawSeparator(QPainter* painter, const QRect& area, const QRect& column) const {
  const int y = area.center().y();
  painter->setPen(m_skin.SeparatorColor().darker(140));
  painter->drawLine(column.right() + TextGap, y, area.right() - 2, y);
  painter->setPen(Faded(m_skin.SeparatorColor(), 60));
  painter->drawLine(column.right() + TextGap, y + 1, area.right() - 2, y + 1);
}

void MenuSkinStyle::DrawItemText(const QStyleOptionMenuItem& item, QPainter* painter, bool enabled,
                                 bool selected) const {
  painter->setFont(item.font);
  painter->setPen(!enabled   ? m_skin.DisabledColor()
                  : selected ? m_skin.SelectFontColor()
                             : m_skin.FontColor());
  // The caption, then the shortcut after a tab.
  const QStringList parts = item.text.split(u'\t');
  const QRect textArea = item.rect.adjusted(m_skin.IconWidth() + TextGap, 0, -ArrowWidth, 0);
  painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
                    parts.first());
  if (parts.size() > 1) {
    painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignRight, parts.at(1));
  }
}

}  // namespace ui
