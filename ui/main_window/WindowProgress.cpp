#include "ui/main_window/WindowProgress.h"

#include <QCoreApplication>

#include "core/ResultList.h"
#include "ui/components/StatusBar.h"

namespace ui {

WindowProgress::WindowProgress(StatusBar& statusBar, core::ResultList& results,
                               std::chrono::microseconds minimumPassInterval)
    : m_statusBar(statusBar), m_results(results), m_minimumPassInterval(minimumPassInterval) {}

void WindowProgress::ShowStatus(const std::string& text) {
  // The engines show the folder being searched or the file being deleted.
  m_statusBar.SetPath(text);
}

void WindowProgress::PumpMessages() {
  if (m_sincePass.isValid() && m_sincePass.nsecsElapsed() < m_minimumPassInterval.count()) {
    return;
  }
  if (m_throttles > 0 && m_sinceListRefresh.hasExpired(ListRefreshMilliseconds)) {
    m_results.ResumePainting();
    m_results.SuspendPainting();
    m_sinceListRefresh.restart();
  }
  QCoreApplication::processEvents();
  m_sincePass.start();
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
