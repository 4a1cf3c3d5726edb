#include <QAction>
#include <algorithm>
#include <memory>

#include "core/Options.h"
#include "core/StatusTexts.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/StatusBar.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/WindowProgress.h"
#include "ui/main_window/WindowTexts.h"

namespace ui {

void TMainForm::mnDetruireClick() {
  // Deleting is started only from an idle window: never inside a running search or deletion.
  if (m_busy != BusyState::Idle) {
    return;
  }
  if (!Results->HasEnabledChecked()) {
    m_messages->Inform(window_texts::NothingSelected);
    return;
  }
  if (!m_messages->Confirm(
          core::DeletionQuestion(m_options.UseRecycleBin, m_options.NetworkDisk))) {
    return;
  }
  {
    const BusyScope busy(*this, BusyState::Deleting);
    DeletionRequest request;
    request.entries = std::make_shared<DeletionEntries>(*Results);
    request.useRecycleBin = m_options.UseRecycleBin;
    request.readOnlyFiles = m_options.ReadOnlyFiles;
    request.sendInterval = m_machine.minimumEventPassInterval;
    m_deletionEntries = request.entries;
    m_deletionRemovedSoFar = 0;
    m_deletionRemoved.reset();
    WorkerChannel channel(*this, m_machine.minimumEventPassInterval.count() == 0);
    StartDeletion(std::move(request), m_machine.workerPlatform, *this, channel.ForWorker());
    AwaitWorker(channel);
    m_deletionEntries.reset();
    // Errors while files are deleted are not reported, and leave no summary; the menu states are
    // set all the same.
    if (m_deletionRemoved) {
      ListBox->RepaintNow();
      StatusBar->SetText(core::DeletionSummary(*m_deletionRemoved));
    }
  }
  SetListCommandsEnabled(Results->HasEnabledUnchecked());
}

void TMainForm::EntriesRemoved(const RemovedFiles& removed) {
  for (const std::size_t entry : removed.entries) {
    Results->Disable(entry);
  }
  for (const LeftEntry& stayed : removed.left) {
    Results->SetNotRemoved(stayed.entry, stayed.why);
  }
  if (!removed.status.empty()) {
    m_progress->ShowStatus(removed.status);
  }
  m_deletionRemovedSoFar = removed.removedCount;
}

void TMainForm::DeletionEnded(std::int64_t removed) {
  m_deletionRemoved = removed;
}

void TMainForm::FollowCheckMarks(int firstRow, int lastRow) {
  if (!m_deletionEntries) {
    return;
  }
  const std::size_t count = m_deletionEntries->Count();
  for (auto row = static_cast<std::size_t>(std::max(firstRow, 0));
       row <= static_cast<std::size_t>(std::max(lastRow, 0)) && row < count; ++row) {
    m_deletionEntries->SetChecked(row, Results->Checked(row));
  }
}

void TMainForm::mnSelectAllClick() {
  Results->CheckAllEnabled();
}

void TMainForm::mnInvertClick() {
  Results->InvertAllEnabled();
}

bool TMainForm::ConfirmLeavingUndeleted(const std::string& question) {
  WorkerChannel* deletion = m_busy == BusyState::Deleting ? m_worker : nullptr;
  if (deletion != nullptr) {
    deletion->Hold();
  }
  const std::int64_t undeleted = Results->CountEnabled();
  const bool confirmed =
      undeleted == 0 || m_messages->Confirm(window_texts::UndeletedQuestion(undeleted, question));
  if (deletion != nullptr && m_worker == deletion) {
    if (confirmed) {
      AbandonDeletion();
    } else {
      deletion->Release();
    }
  }
  return confirmed;
}

void TMainForm::AbandonDeletion() {
  // The summary counts the files the window saw leave; whatever the file in hand becomes, its
  // entry is gone with the list.
  m_deletionRemoved = m_deletionRemovedSoFar;
  m_deletionEntries.reset();
  m_worker->Abandon();
}

void TMainForm::mnNouveauClick() {
  // Emptying the list under a running search would leave the search filling a list the user
  // just cleared; during a deletion it is allowed, and gives the deletion up.
  if (m_busy == BusyState::Searching) {
    return;
  }
  if (!ConfirmLeavingUndeleted(window_texts::ClearListQuestion)) {
    return;
  }
  ResetResults();
  DirTree->Reload();
}

bool TMainForm::FormCloseQuery() {
  // The window runs inside the search: it cannot go away under it. A deletion is given up.
  if (m_busy == BusyState::Searching) {
    return false;
  }
  return ConfirmLeavingUndeleted(window_texts::QuitQuestion);
}

}  // namespace ui
