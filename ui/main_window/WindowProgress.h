#pragma once

#include <QElapsedTimer>
#include <string>

namespace core {
class ResultList;
}

namespace ui {

class StatusBar;

// How the window shows the progress its workers send: the status bar shows the text, and the
// result list's new entries are drawn.
//
// While a search runs, the result list grows folder by folder. Drawing it after every folder
// would make painting the slow part of a search (a full repaint of the list per folder), so the
// list's new entries are shown at most every ListRefreshMilliseconds, and at the end.
class WindowProgress {
 public:
  WindowProgress(StatusBar& statusBar, core::ResultList& results);

  void ShowStatus(const std::string& text);
  // Draws the list's new entries if the last drawing is old enough.
  void RefreshList();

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
  int m_throttles = 0;
  QElapsedTimer m_sinceListRefresh;
};

}  // namespace ui
