#include "ui/components/CheckListBox.h"

#include <QAccessible>

#include "ui/components/CheckListAccessible.h"
#include "ui/components/CheckListDelegate.h"
#include "ui/components/CheckListModel.h"

namespace ui {

CheckListBox::CheckListBox(QWidget* parent)
    : QListView(parent),
      m_model(new CheckListModel(this)),
      m_delegate(new CheckListDelegate(this)) {
  CheckListAccessible::InstallFactory();
  setModel(m_model);
  setItemDelegate(m_delegate);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  // Entries are shortened to the list's width instead.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

std::size_t CheckListBox::Count() const {
  return m_model->Count();
}

std::string CheckListBox::Text(std::size_t index) const {
  return std::string(m_model->Text(index));
}

bool CheckListBox::Checked(std::size_t index) const {
  return m_model->Checked(index);
}

bool CheckListBox::Enabled(std::size_t index) const {
  return m_model->Enabled(index);
}

platform::FileIdentity CheckListBox::Identity(std::size_t index) const {
  return m_model->Identity(index);
}

void CheckListBox::Append(const std::string& text, bool checked,
                          const platform::FileIdentity& identity) {
  m_model->Append(text, checked, identity);
}

void CheckListBox::SetChecked(std::size_t index, bool checked) {
  m_model->SetChecked(index, checked);
}

void CheckListBox::Disable(std::size_t index) {
  m_model->Disable(index);
}

void CheckListBox::SetNotRemoved(std::size_t index, const platform::DeleteResult& why) {
  m_model->SetNotRemoved(index, why);
  if (!QAccessible::isActive() || index >= static_cast<std::size_t>(m_model->rowCount())) {
    return;
  }
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
  if (QAccessibleInterface* entry = list->tableInterface()->cellAt(static_cast<int>(index), 0)) {
    QAccessibleEvent event(entry, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

std::optional<platform::DeleteResult> CheckListBox::NotRemoved(std::size_t index) const {
  return m_model->NotRemoved(index);
}

void CheckListBox::Clear() {
  m_model->Clear();
}

std::uint64_t CheckListBox::Generation() const {
  return m_model->Generation();
}

void CheckListBox::SuspendPainting() {
  m_model->SuspendPainting();
}

void CheckListBox::ResumePainting() {
  m_model->ResumePainting();
}

void CheckListBox::CheckAllEnabled() {
  m_model->CheckAllEnabled();
}

void CheckListBox::InvertAllEnabled() {
  m_model->InvertAllEnabled();
}

std::int64_t CheckListBox::CountEnabled() const {
  return m_model->CountEnabled();
}

bool CheckListBox::HasEnabledChecked() const {
  return m_model->HasEnabledChecked();
}

bool CheckListBox::HasEnabledUnchecked() const {
  return m_model->HasEnabledUnchecked();
}

void CheckListBox::RepaintNow() {
  viewport()->repaint();
}

QRect CheckListBox::CheckBoxRect(int row) const {
  const QModelIndex index = m_model->index(row, 0);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  return m_delegate->CheckBoxRect(option, index);
}

QString CheckListBox::ShownText(int row) const {
  const QModelIndex index = m_model->index(row, 0);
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
  if (QAccessibleInterface* entry = list->tableInterface()->cellAt(topLeft.row(), 0)) {
    QAccessible::State changed;
    changed.checked = true;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(entry, changed);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace ui
