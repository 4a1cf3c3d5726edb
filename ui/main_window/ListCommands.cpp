#include <QAction>
#include <exception>

#include "core/DeletionEngine.h"
#include "core/Options.h"
#include "core/StatusTexts.h"
#include "core/TextHelpers.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ScreenCursors.h"
#include "ui/components/StatusBar.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/WindowProgress.h"

namespace ui {
namespace {

constexpr int BusyCursorSlot = 1;
constexpr int DefaultCursorSlot = 0;

// The deletion state and the busy cursor, ended whichever way the deletion ends.
class DeletionScope {
 public:
  DeletionScope(BusyState& busy, ScreenCursors& cursors) : m_busy(busy), m_cursors(cursors) {
    m_busy = BusyState::Deleting;
    m_cursors.Show(BusyCursorSlot);
  }
  ~DeletionScope() {
    m_cursors.Show(DefaultCursorSlot);
    m_busy = BusyState::Idle;
  }
  DeletionScope(const DeletionScope&) = delete;
  DeletionScope& operator=(const DeletionScope&) = delete;

 private:
  BusyState& m_busy;
  ScreenCursors& m_cursors;
};

}  // namespace

void TMainForm::mnDetruireClick() {
  // Deleting is started only from an idle window: never inside a running search or deletion.
  if (m_busy != BusyState::Idle) {
    return;
  }
  if (!ListBox->HasEnabledChecked()) {
    m_messages->Inform("\n\rAucun fichier sélectionné pour la suppression !");
    return;
  }
  if (!m_messages->Confirm(
          core::DeletionQuestion(m_options.UseRecycleBin, m_options.NetworkDisk))) {
    return;
  }
  {
    const DeletionScope scope(m_busy, *m_screenCursors);
    // Errors while files are deleted are not reported; the menu states are set all the same.
    try {
      const std::int64_t removed =
          core::DeleteSelectedEntries(*ListBox, m_options.UseRecycleBin, m_options.ReadOnlyFiles,
                                      *m_progress, m_machine.tree.fileSystem, m_machine.tree.shell);
      ListBox->RepaintNow();
      StatusBar->SetText(core::DeletionSummary(removed));
    } catch (const std::exception&) {
    }
  }
  SetListCommandsEnabled(ListBox->HasEnabledUnchecked());
}

void TMainForm::mnSelectAllClick() {
  ListBox->CheckAllEnabled();
}

void TMainForm::mnInvertClick() {
  ListBox->InvertAllEnabled();
}

std::string TMainForm::UndeletedQuestion(const std::string& question) {
  const std::int64_t count = ListBox->CountEnabled();
  return "La liste contient " + std::to_string(count) + core::PluralS(" fichier", count) + " non" +
         core::PluralS(" détruit", count) + "\n\r" + question;
}

void TMainForm::mnNouveauClick() {
  // Emptying the list under a running search would leave the search filling a list the user
  // just cleared; during a deletion it is allowed, and stops the deletion at the next file.
  if (m_busy == BusyState::Searching) {
    return;
  }
  if (ListBox->CountEnabled() > 0 &&
      !m_messages->Confirm(UndeletedQuestion("Voulez-vous effacer la liste ?"))) {
    return;
  }
  ResetResults();
  DirTree->Reload();
}

bool TMainForm::FormCloseQuery() {
  // The window runs inside the search or the deletion: it cannot go away under it.
  if (m_busy != BusyState::Idle) {
    return false;
  }
  if (ListBox->CountEnabled() == 0) {
    return true;
  }
  return m_messages->Confirm(UndeletedQuestion("Voulez-vous quittez le programme ?"));
}

}  // namespace ui
