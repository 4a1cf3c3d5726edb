#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace ui {

class CheckListBox;

// The result list as assistive technology sees it: a list whose entries carry their text and
// their checked and enabled states. Qt's own item-view interface leaves the enabled state out,
// and a screen-reader user must hear which files are already deleted.
class CheckListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit CheckListAccessible(CheckListBox* list);
  ~CheckListAccessible() override;

  // Installs the interface for every CheckListBox; done once by the first list.
  static void InstallFactory();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override { return 1; }
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override;
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

 private:
  CheckListBox* List() const;
  void ForgetEntries();

  mutable QHash<int, QAccessible::Id> m_entries;
};

}  // namespace ui
