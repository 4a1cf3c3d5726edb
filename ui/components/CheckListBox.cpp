#include "ui/components/CheckListBox.h"

#include <QAccessible>

#include "ui/components/CheckListAccessible.h"
#include "ui/components/CheckListDelegate.h"

namespace ui {

CheckListBox::CheckListBox(QWidget* parent)
    : QListView(parent), m_delegate(new CheckListDelegate(this)) {
  CheckListAccessible::InstallFactory();
  setItemDelegate(m_delegate);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  // Entries are shortened to the list's width instead.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CheckListBox::RepaintNow() {
  viewport()->repaint();
}

QRect CheckListBox::CheckBoxRect(int row) const {
  const QModelIndex index = model()->index(row, 0);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  return m_delegate->CheckBoxRect(option, index);
}

QString CheckListBox::ShownText(int row) const {
  const QModelIndex index = model()->index(row, 0);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  return m_delegate->ShownText(option, index);
}

void CheckListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
  // QListView lays out every entry again after any change to one of them, in case its size
  // changed: a deletion that greys its entries one by one would pay for the whole list per file.
  // Entries here all have one size and never change their text, so only their drawing is redone.
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
  if (!QAccessible::isActive() || topLeft.row() != bottomRight.row()) {
    return;
  }
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
  QAccessibleInterface* entry = list->tableInterface()->cellAt(topLeft.row(), 0);
  if (entry == nullptr) {
    return;
  }
  // The tooltip is the entry's description: why a deletion left its file.
  if (roles == QList<int>{Qt::ToolTipRole}) {
    QAccessibleEvent event(entry, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessible::State changed;
    changed.checked = true;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(entry, changed);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace ui
