#pragma once

#include <QListView>

namespace ui {

class CheckListDelegate;

// The view of the result list (ResultListModel), one line per entry with a check box. Disabled
// entries are drawn greyed with a disabled check box whose mark the user cannot change; Space
// toggles the current entry and a click on the box toggles it.
class CheckListBox : public QListView {
  Q_OBJECT

 public:
  explicit CheckListBox(QWidget* parent);

  void RepaintNow();

  // Where the check box of entry `row` is drawn, in viewport coordinates.
  QRect CheckBoxRect(int row) const;
  // The text drawn for entry `row`.
  QString ShownText(int row) const;

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;

 private:
  CheckListDelegate* m_delegate;
};

}  // namespace ui
