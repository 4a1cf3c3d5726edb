#include "ui/components/CheckListDelegate.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <cmath>

namespace ui {

namespace {
constexpr int kItemHeightAt96Dpi = 13;
}

CheckListDelegate::CheckListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int CheckListDelegate::ItemHeight(const QWidget* view) {
  return static_cast<int>(std::lround(kItemHeightAt96Dpi * view->logicalDpiY() / 96.0));
}

QSize CheckListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const QSize natural = QStyledItemDelegate::sizeHint(option, index);
  return {natural.width(), option.widget != nullptr ? ItemHeight(option.widget) : natural.height()};
}

QRect CheckListDelegate::CheckBoxRect(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QStyleOptionViewItem entry = option;
  initStyleOption(&entry, index);
  const QStyle* style = entry.widget != nullptr ? entry.widget->style() : QApplication::style();
  return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &entry, entry.widget);
}

}  // namespace ui
