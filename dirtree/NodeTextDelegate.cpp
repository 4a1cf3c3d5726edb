#include "dirtree/NodeTextDelegate.h"

#include "platform/DisplayText.h"

namespace dirtree {

NodeTextDelegate::NodeTextDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void NodeTextDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->text = QString::fromStdString(platform::VisibleName(option->text.toStdString()));
}

}  // namespace dirtree
