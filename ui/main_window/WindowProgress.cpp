#include "ui/main_window/WindowProgress.h"

#include "core/ResultList.h"
#include "ui/components/StatusBar.h"

namespace ui {

WindowProgress::WindowProgress(StatusBar& statusBar, core::ResultList& results)
    : m_statusBar(statusBar), m_results(results) {}

void WindowProgress::ShowStatus(const std::string& text) {
  // The engines show the folder being searched or the file being deleted.
  m_statusBar.SetPath(text);
}

void WindowProgress::RefreshList() {
  if (m_throttles > 0 && m_sinceListRefresh.hasExpired(ListRefreshMilliseconds)) {
    m_results.ResumePainting();
    m_results.SuspendPainting();
    m_sinceListRefresh.restart();
  }
}

WindowProgress::ThrottledList::ThrottledList(WindowProgress& progress) : m_progress(progress) {
  if (m_progress.m_throttles++ == 0) {
    m_progress.m_results.SuspendPainting();
    m_progress.m_sinceListRefresh.start();
  }
}

WindowProgress::ThrottledList::~ThrottledList() {
  if (--m_progress.m_throttles == 0) {
    m_progress.m_results.ResumePainting();
  }
}

}  // namespace ui
