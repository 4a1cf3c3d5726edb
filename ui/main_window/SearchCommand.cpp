#include <QAction>
#include <QComboBox>

#include "core/Options.h"
#include "core/SearchEngine.h"
#include "core/StatusTexts.h"
#include "core/SystemHelpers.h"
#include "core/TextHelpers.h"
#include "platform/DisplayText.h"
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
constexpr char LineBreak[] = "\n\r";

// Ends the search state whichever way the command ends.
class SearchLock {
 public:
  explicit SearchLock(TMainForm& form) : m_form(form) { m_form.LockForSearch(); }
  ~SearchLock() { m_form.UnlockAfterSearch(); }
  SearchLock(const SearchLock&) = delete;
  SearchLock& operator=(const SearchLock&) = delete;

 private:
  TMainForm& m_form;
};

}  // namespace

void TMainForm::mnRechercheClick() {
  // The window runs inside a search or a deletion; a second one does not start there.
  if (m_busy != BusyState::Idle) {
    return;
  }
  const SearchLock lock(*this);
  const WindowProgress::ThrottledList throttle(*m_progress);
  m_searchState.ContinueSearch = true;
  if (m_options.AllDrives) {
    SearchAllDrives();
  } else {
    SearchSelectedFolder();
  }
  WriteSearchSummary();
}

void TMainForm::LockForSearch() {
  m_busy = BusyState::Searching;
  m_screenCursors->Show(BusyCursorSlot);
  edFilter->setEnabled(false);
  DirTree->setEnabled(false);
}

void TMainForm::UnlockAfterSearch() {
  m_busy = BusyState::Idle;
  m_screenCursors->Show(DefaultCursorSlot);
  edFilter->setEnabled(!mnAllFilter->isChecked());
  DirTree->setEnabled(!mnAllDrive->isChecked());
}

std::string TMainForm::SelectedPattern() {
  return m_machine.tree.locale.ToLower(
      core::ExtractFilterPattern(edFilter->currentText().toStdString()));
}

void TMainForm::SearchSelectedFolder() {
  const std::string path = DirTree->GetSelectedPath();
  // A selected node without a path is no selection, as "?" is: the drive check reports it.
  const char letter = path.empty() ? '?' : path.front();
  if (!core::DriveAvailable(m_machine.tree.fileSystem, letter)) {
    m_messages->Warn(LineBreak + core::DriveUnavailableMessage(letter));
    return;
  }
  if (!m_machine.tree.fileSystem.DirectoryExists(path)) {
    m_messages->Warn(LineBreak + core::FolderUnavailableMessage(platform::DisplayPath(path)));
    return;
  }
  const std::string pattern = SelectedPattern();
  if (pattern.empty()) {
    m_messages->Warn(LineBreak + core::InvalidFilterMessage(pattern));
    return;
  }
  ResetResults();
  core::SearchEngine engine({m_machine.tree.fileSystem, m_machine.tree.locale, *ListBox,
                             *m_progress, m_searchState, m_options, m_filterEntries});
  engine.SearchFolderTree(path, pattern);
}

void TMainForm::SearchAllDrives() {
  ResetResults();
  const platform::DriveMask mask = DirTree->GetDriveMask();
  core::SearchEngine engine({m_machine.tree.fileSystem, m_machine.tree.locale, *ListBox,
                             *m_progress, m_searchState, m_options, m_filterEntries});
  for (int index = 0; index < 26; ++index) {
    if ((mask & (platform::DriveMask{1} << index)) == 0) {
      continue;
    }
    const std::string root{static_cast<char>('A' + index), ':', '\\'};
    if (!m_machine.tree.fileSystem.DirectoryExists(root)) {
      continue;
    }
    const std::string pattern = SelectedPattern();
    if (!pattern.empty()) {
      engine.SearchFolderTree(root, pattern);
    }
  }
}

void TMainForm::WriteSearchSummary() {
  const bool empty = ListBox->Count() == 0;
  if (!empty) {
    SetListCommandsEnabled(true);
  }
  StatusBar->SetText(core::SearchSummary(empty, m_searchState.FoundCount, m_searchState.FoundTotal,
                                         m_machine.tree.locale));
}

bool TMainForm::FormKeyPress(int key) {
  if (key != Qt::Key_Escape || !Searching()) {
    return false;
  }
  const bool abort = m_messages->Confirm(std::string(LineBreak) +
                                         "Voulez-vous abandonner la recherche en cours ?");
  m_searchState.ContinueSearch = !abort;
  return true;
}

}  // namespace ui
