#pragma once

#include <QElapsedTimer>
#include <chrono>
#include <string>

#include "core/ProgressHook.h"

namespace core {
class ResultList;
}

namespace ui {

class StatusBar;

// The progress hook the window hands to the engines: the status bar shows the text, and the
// window's pending events run.
//
// While a search runs, the result list grows folder by folder. Drawing it after every folder
// would make painting the slow part of a search (a full repaint of the list per folder), so the
// list's new entries are shown at most every ListRefreshMilliseconds, and at the end.
//
// The engines ask for a pass of the event loop after every folder or file. A pass costs a few
// system calls even when nothing is pending, which on a tree of small folders would cost more than
// the search itself; passes closer together than `minimumPassInterval` are skipped, which no
// user can notice.
class WindowProgress : public core::ProgressHook {
 public:
  WindowProgress(StatusBar& statusBar, core::ResultList& results,
                 std::chrono::microseconds minimumPassInterval);

  void ShowStatus(const std::string& text) override;
  void PumpMessages() override;

  static constexpr int ListRefreshMilliseconds = 100;

  // Holds back the list's painting between refreshes for its lifetime.
  class ThrottledList {
   public:
    explicit ThrottledList(WindowProgress& progress);
    ~ThrottledList();
    ThrottledList(const ThrottledList&) = delete;
    ThrottledList& operator=(const ThrottledList&) = delete;

   private:
    WindowProgress& m_progress;
  };

 private:
  StatusBar& m_statusBar;
  core::ResultList& m_results;
  std::chrono::nanoseconds m_minimumPassInterval;
  int m_throttles = 0;
  QElapsedTimer m_sinceListRefresh;
  QElapsedTimer m_sincePass;
};

}  // namespace ui
