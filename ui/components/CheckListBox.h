#pragma once

#include <QListView>
#include <cstdint>
#include <string>

#include "core/ResultList.h"

namespace ui {

class CheckListDelegate;
class CheckListModel;

// The result list: a list view over a compact model, one line per entry with a check box.
// Disabled entries are drawn greyed with a disabled check box whose mark the user cannot
// change; Space toggles the current entry and a click on the box toggles it.
class CheckListBox : public QListView, public core::ResultList {
  Q_OBJECT

 public:
  explicit CheckListBox(QWidget* parent);

  std::size_t Count() const override;
  std::string Text(std::size_t index) const override;
  bool Checked(std::size_t index) const override;
  bool Enabled(std::size_t index) const override;
  platform::FileIdentity Identity(std::size_t index) const override;
  void Append(const std::string& text, bool checked,
              const platform::FileIdentity& identity) override;
  using core::ResultList::Append;
  void SetChecked(std::size_t index, bool checked) override;
  void Disable(std::size_t index) override;
  void SetNotRemoved(std::size_t index, const platform::DeleteResult& why) override;
  std::optional<platform::DeleteResult> NotRemoved(std::size_t index) const override;
  void Clear() override;
  std::uint64_t Generation() const override;
  void SuspendPainting() override;
  void ResumePainting() override;

  // Bulk operations for the window's commands: one pass, one repaint.
  void CheckAllEnabled();
  void InvertAllEnabled();
  std::int64_t CountEnabled() const;
  bool HasEnabledChecked() const;
  bool HasEnabledUnchecked() const;
  void RepaintNow();

  // Where the check box of entry `row` is drawn, in viewport coordinates.
  QRect CheckBoxRect(int row) const;
  // The text drawn for entry `row`.
  QString ShownText(int row) const;

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;

 private:
  CheckListModel* m_model;
  CheckListDelegate* m_delegate;
};

}  // namespace ui
