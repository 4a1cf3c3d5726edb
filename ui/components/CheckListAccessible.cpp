#include "ui/components/CheckListAccessible.h"

#include "ui/components/CheckListBox.h"
#include "ui/components/CheckListEntryAccessible.h"

namespace ui {

namespace {

QAccessibleInterface* CheckListAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(CheckListBox::staticMetaObject.className())) {
    if (auto* list = qobject_cast<CheckListBox*>(object)) {
      return new CheckListAccessible(list);
    }
  }
  return nullptr;
}

}  // namespace

CheckListAccessible::CheckListAccessible(CheckListBox* list)
    : QAccessibleWidget(list, QAccessible::List) {}

CheckListAccessible::~CheckListAccessible() {
  ForgetEntries();
}

void CheckListAccessible::InstallFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(CheckListAccessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

CheckListBox* CheckListAccessible::List() const {
  return static_cast<CheckListBox*>(widget());
}

void CheckListAccessible::ForgetEntries() {
  for (QAccessible::Id id : std::as_const(m_entries)) {
    QAccessible::deleteAccessibleInterface(id);
  }
  m_entries.clear();
}

int CheckListAccessible::childCount() const {
  return rowCount();
}

int CheckListAccessible::rowCount() const {
  return List()->model()->rowCount();
}

QAccessibleInterface* CheckListAccessible::cellAt(int row, int column) const {
  if (column != 0 || row < 0 || row >= rowCount()) {
    return nullptr;
  }
  if (const auto found = m_entries.constFind(row); found != m_entries.cend()) {
    return QAccessible::accessibleInterface(*found);
  }
  auto* entry = new CheckListEntryAccessible(List(), row);
  m_entries.insert(row, QAccessible::registerAccessibleInterface(entry));
  return entry;
}

QAccessibleInterface* CheckListAccessible::child(int index) const {
  return cellAt(index, 0);
}

int CheckListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr || child->role() != QAccessible::ListItem) {
    return -1;
  }
  const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
  return m_entries.key(id, -1);
}

QAccessibleInterface* CheckListAccessible::childAt(int x, int y) const {
  const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
  const QModelIndex index = List()->indexAt(local);
  return index.isValid() ? cellAt(index.row(), 0) : nullptr;
}

QAccessibleInterface* CheckListAccessible::focusChild() const {
  const QModelIndex current = List()->currentIndex();
  return current.isValid() ? cellAt(current.row(), 0) : nullptr;
}

void* CheckListAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) {
    return static_cast<QAccessibleTableInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QList<int> CheckListAccessible::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : List()->selectionModel()->selectedRows()) {
    rows.append(index.row());
  }
  return rows;
}

int CheckListAccessible::selectedRowCount() const {
  return static_cast<int>(selectedRows().size());
}

int CheckListAccessible::selectedCellCount() const {
  return selectedRowCount();
}

QList<QAccessibleInterface*> CheckListAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (int row : selectedRows()) {
    cells.append(cellAt(row, 0));
  }
  return cells;
}

bool CheckListAccessible::isRowSelected(int row) const {
  return List()->selectionModel()->isRowSelected(row);
}

bool CheckListAccessible::selectRow(int row) {
  const QModelIndex index = List()->model()->index(row, 0);
  if (!index.isValid()) {
    return false;
  }
  List()->setCurrentIndex(index);
  return true;
}

bool CheckListAccessible::unselectRow(int row) {
  const QModelIndex index = List()->model()->index(row, 0);
  if (!index.isValid()) {
    return false;
  }
  List()->selectionModel()->select(index, QItemSelectionModel::Deselect);
  return true;
}

void CheckListAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
  // Entries are only ever appended or all removed: appended rows and changed marks leave the
  // known entries valid (a deletion changes one entry per file).
  const auto change = event->modelChangeType();
  if (change != QAccessibleTableModelChangeEvent::RowsInserted &&
      change != QAccessibleTableModelChangeEvent::DataChanged) {
    ForgetEntries();
  }
}

}  // namespace ui
