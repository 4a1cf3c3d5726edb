#include <QAction>
#include <algorithm>
#include <memory>

#include "core/Options.h"
#include "core/StatusTexts.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ResultList.h"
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
    m_deletionGeneration = Results->Generation();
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

void TMainForm::EntriesRemoved(const std::vector<std::size_t>& entries,
                               const std::vector<LeftEntry>& left, const std::string& status) {
  // Entries of a list replaced since the deletion began are not these files' any more.
  if (Results->Generation() == m_deletionGeneration) {
    for (const std::size_t entry : entries) {
      Results->Disable(entry);
    }
    for (const LeftEntry& stayed : left) {
      Results->SetNotRemoved(stayed.entry, stayed.why);
    }
    if (!status.empty()) {
      m_progress->ShowStatus(status);
    }
  }
}

void TMainForm::DeletionEnded(std::int64_t removed) {
  m_deletionRemoved = removed;
}

void TMainForm::FollowCheckMarks(int firstRow, int lastRow) {
  if (!m_deletionEntries || Results->Generation() != m_deletionGeneration) {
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

std::string TMainForm::UndeletedQuestion(const std::string& question) {
  return window_texts::UndeletedQuestion(Results->CountEnabled(), question);
}

void TMainForm::mnNouveauClick() {
  // Emptying the list under a running search would leave the search filling a list the user
  // just cleared; during a deletion it is allowed, and stops the deletion at the next file.
  if (m_busy == BusyState::Searching) {
    return;
  }
  // A deletion waits at its next file while the question is up, so that the count asked about
  // stays true.
  WorkerChannel* deletion = m_worker;
  if (deletion != nullptr) {
    deletion->Hold();
  }
  const bool confirmed = Results->CountEnabled() == 0 ||
                         m_messages->Confirm(UndeletedQuestion(window_texts::ClearListQuestion));
  if (deletion != nullptr && m_worker == deletion) {
    if (confirmed) {
      // The pass ends after the file it is at; its summary counts exactly the files that left.
      deletion->RequestStop();
    }
    deletion->Release();
  }
  if (!confirmed) {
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
  if (Results->CountEnabled() == 0) {
    return true;
  }
  return m_messages->Confirm(UndeletedQuestion(window_texts::QuitQuestion));
}

}  // namespace ui
