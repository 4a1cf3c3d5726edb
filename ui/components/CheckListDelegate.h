#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Draws a result-list entry: a check box and the path on one line of the list's item height.
class CheckListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit CheckListDelegate(QObject* parent);

  // Item height 13 at 96 dpi, scaled with the screen's logical resolution.
  static int ItemHeight(const QWidget* view);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where the entry's check box is drawn, in the view's viewport.
  QRect CheckBoxRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace ui
