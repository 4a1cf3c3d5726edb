#pragma once

#include <QStyledItemDelegate>

namespace dirtree {

// Draws a node's caption with each character that would hide or reorder the text around it shown
// visibly, and each character that a DOS name cannot hold shown as what it stands for. The node's
// text itself, from which paths are built, is left as it is.
class NodeTextDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit NodeTextDelegate(QObject* parent);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace dirtree
