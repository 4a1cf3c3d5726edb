#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Draws a result-list entry: a check box and the path on one line of the list's item height. The
// path is drawn so that no name in it can hide or reorder the others, and shortened in its middle
// to the list's width, its file name kept in view. A disabled entry is drawn greyed.
class CheckListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit CheckListDelegate(QObject* parent);

  // Item height 13 at 96 dpi, scaled with the screen's logical resolution.
  static int ItemHeight(const QWidget* view);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // The text drawn for the entry: its path as shown, shortened to the room the view gives it.
  QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  // Where the entry's check box is drawn, in the view's viewport.
  QRect CheckBoxRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace ui
