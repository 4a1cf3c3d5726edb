#include "ui/components/CheckListEntryAccessible.h"

#include "ui/components/CheckListBox.h"
#include "ui/components/EntryTexts.h"
#include "ui/components/ResultListModel.h"

namespace ui {

CheckListEntryAccessible::CheckListEntryAccessible(CheckListBox* list, int row)
    : m_list(list), m_row(row) {}

ResultListModel* CheckListEntryAccessible::Entries() const {
  return m_list ? qobject_cast<ResultListModel*>(m_list->model()) : nullptr;
}

bool CheckListEntryAccessible::isValid() const {
  return Entries() != nullptr && m_row >= 0 && m_row < m_list->model()->rowCount();
}

QAccessibleInterface* CheckListEntryAccessible::parent() const {
  return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
}

QAccessibleInterface* CheckListEntryAccessible::table() const {
  return parent();
}

QString CheckListEntryAccessible::text(QAccessible::Text kind) const {
  if (!isValid()) {
    return {};
  }
  const auto index = static_cast<std::size_t>(m_row);
  switch (kind) {
    case QAccessible::Name:
      return QString::fromStdString(Entries()->Text(index));
    case QAccessible::Description:
      return EntryDescription(Entries()->Text(index), Entries()->NotRemoved(index));
    default:
      return {};
  }
}

QRect CheckListEntryAccessible::rect() const {
  if (!isValid()) {
    return {};
  }
  const QRect area = m_list->visualRect(m_list->model()->index(m_row, 0));
  return QRect(m_list->viewport()->mapToGlobal(area.topLeft()), area.size());
}

bool CheckListEntryAccessible::isSelected() const {
  return isValid() && m_list->selectionModel()->isRowSelected(m_row);
}

QAccessible::State CheckListEntryAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  const auto index = static_cast<std::size_t>(m_row);
  state.checkable = true;
  state.checked = Entries()->Checked(index);
  state.disabled = !Entries()->Enabled(index);
  state.selectable = true;
  state.focusable = true;
  state.selected = isSelected();
  state.focused = m_list->currentIndex().row() == m_row;
  state.invisible =
      !m_list->viewport()->rect().intersects(m_list->visualRect(m_list->model()->index(m_row, 0)));
  return state;
}

void* CheckListEntryAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableCellInterface) {
    return static_cast<QAccessibleTableCellInterface*>(this);
  }
  if (type == QAccessible::ActionInterface) {
    return static_cast<QAccessibleActionInterface*>(this);
  }
  return nullptr;
}

QStringList CheckListEntryAccessible::actionNames() const {
  if (!isValid() || !Entries()->Enabled(static_cast<std::size_t>(m_row))) {
    return {};
  }
  return {toggleAction()};
}

void CheckListEntryAccessible::doAction(const QString& name) {
  if (name == toggleAction() && actionNames().contains(name)) {
    const auto index = static_cast<std::size_t>(m_row);
    Entries()->SetChecked(index, !Entries()->Checked(index));
  }
}

}  // namespace ui
