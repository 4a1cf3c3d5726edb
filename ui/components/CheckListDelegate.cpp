#include "ui/components/CheckListDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/components/EntryTexts.h"
#include "ui/components/ResultListModel.h"

namespace ui {

namespace {
constexpr int ItemHeightAt96Dpi = 13;
}

CheckListDelegate::CheckListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int CheckListDelegate::ItemHeight(const QWidget* view) {
  return static_cast<int>(std::lround(ItemHeightAt96Dpi * view->logicalDpiY() / 96.0));
}

QSize CheckListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const QSize natural = QStyledItemDelegate::sizeHint(option, index);
  return {natural.width(), option.widget != nullptr ? ItemHeight(option.widget) : natural.height()};
}

QString CheckListDelegate::ShownText(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QStyleOptionViewItem entry = option;
  initStyleOption(&entry, index);
  const QStyle* style = entry.widget != nullptr ? entry.widget->style() : QApplication::style();
  QRect textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &entry, entry.widget);
  if (const auto* view = qobject_cast<const QAbstractItemView*>(entry.widget)) {
    textArea.setRight(std::min(textArea.right(), view->viewport()->rect().right()));
  }
  // The style keeps a margin on each side of the text within its area.
  const int margins =
      2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, entry.widget) + 1);
  return ElidedPath(entry.text.toStdString(), entry.fontMetrics, textArea.width() - margins);
}

void CheckListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem entry = option;
  initStyleOption(&entry, index);
  entry.text = ShownText(option, index);
  if (index.data(ResultListModel::DisabledRole).toBool()) {
    entry.state &= ~QStyle::State_Enabled;
    entry.palette.setCurrentColorGroup(QPalette::Disabled);
  }
  const QStyle* style = entry.widget != nullptr ? entry.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &entry, painter, entry.widget);
}

QRect CheckListDelegate::CheckBoxRect(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QStyleOptionViewItem entry = option;
  initStyleOption(&entry, index);
  const QStyle* style = entry.widget != nullptr ? entry.widget->style() : QApplication::style();
  return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &entry, entry.widget);
}

}  // namespace ui
