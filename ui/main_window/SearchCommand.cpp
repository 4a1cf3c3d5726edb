/*
 * Runs the window's side of a search. mnRechercheClick builds a request from the options, the tree
 * and the selector, starts the worker and waits in AwaitWorker. Meanwhile the worker's messages
 * arrive as calls to SearchBegins, SearchFound, SearchWarning and SearchFailed, which fill the
 * list and the members read after the wait. Escape reaches the running search through m_worker,
 * which is set only during that wait.
 */
#include <QAction>
#include <QComboBox>
#include <stdexcept>

#include "core/LocaleLoan.h"
#include "core/Options.h"
#include "core/StatusTexts.h"
#include "core/TextHelpers.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/StatusBar.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/WindowProgress.h"
#include "ui/main_window/WindowTexts.h"

namespace ui {

void TMainForm::mnRechercheClick() {
  // The window runs inside a search or a deletion; a second one does not start there.
  if (m_busy != BusyState::Idle) {
    return;
  }
  const BusyScope busy(*this, BusyState::Searching);
  const WindowProgress::ThrottledList throttle(*m_progress);
  SearchRequest request;
  request.allDrives = m_options.AllDrives;
  if (request.allDrives) {
    request.drives = DirTree->GetDriveMask();
  } else {
    request.folder = DirTree->GetSelectedPath();
  }
  request.pattern = SelectedPattern();
  request.options = m_options;
  request.liveOptions = m_liveSearchOptions;
  request.sendInterval = m_machine.minimumEventPassInterval;
  // Otherwise an error left by an earlier search would be thrown at the end of this one.
  m_searchError.reset();
  WorkerChannel channel(*this, m_machine.minimumEventPassInterval.count() == 0);
  const core::LocaleLoan locale(m_machine.tree.locale);
  StartSearch(std::move(request), m_machine.workerPlatform, locale.Lent(), *this,
              channel.ForWorker());
  AwaitWorker(channel);
  // The worker sends its last files before it reports a failure, so the list already holds them;
  // only the summary is skipped.
  if (m_searchError) {
    throw std::runtime_error(*m_searchError);
  }
  WriteSearchSummary();
}

void TMainForm::AwaitWorker(WorkerChannel& channel) {
  m_worker = &channel;
  channel.RunUntilFinished();
  // The channel is a local of mnRechercheClick, so the pointer must not outlast the wait.
  m_worker = nullptr;
}

void TMainForm::SearchWarning(const std::string& text) {
  m_messages->Warn(text);
}

void TMainForm::SearchBegins() {
  ResetResults();
}

void TMainForm::SearchFound(const FoundFiles& found) {
  for (const FoundFiles::File& file : found.files) {
    Results->Append(file.path, file.checked, file.identity);
  }
  // Running totals of the whole search, so they are assigned and not added, whereas the files are
  // only the new ones.
  m_foundCount = found.foundCount;
  m_foundTotal = found.foundTotal;
  if (!found.status.empty()) {
    m_progress->ShowStatus(found.status);
  }
  m_progress->RefreshList();
}

void TMainForm::SearchFailed(const std::string& message) {
  // Only stored here; mnRechercheClick throws it once the wait is over.
  m_searchError = message;
}

// May be empty: a search of the selected folder then warns, and a search of all drives visits no
// folder.
std::string TMainForm::SelectedPattern() {
  return m_machine.tree.locale.ToLower(
      core::ExtractFilterPattern(edFilter->currentText().toStdString()));
}

// A search that stopped at a warning never called SearchBegins, so the earlier results and counts
// still stand and are summed up again.
void TMainForm::WriteSearchSummary() {
  const bool empty = Results->Count() == 0;
  if (!empty) {
    SetListCommandsEnabled(true);
  }
  StatusBar->SetText(core::SearchSummary(empty, m_foundCount, m_foundTotal, m_machine.tree.locale));
}

bool TMainForm::FormKeyPress(int key) {
  if (key != Qt::Key_Escape || !Searching()) {
    return false;
  }
  // The search waits at its next folder while the question is up; a call that hangs meanwhile is
  // left to its thread, so "Oui" ends the search at once with what the window shows.
  WorkerChannel* search = m_worker;
  if (search == nullptr) {
    return false;
  }
  search->Hold();
  const bool abort = m_messages->Confirm(window_texts::AbandonSearchQuestion);
  // The search may have ended while the question was open. Its channel is then gone, so the
  // pointer is compared and not used.
  if (m_worker != search) {
    return true;
  }
  if (abort) {
    search->Abandon();
  } else {
    search->Release();
  }
  return true;
}

}  // namespace ui
