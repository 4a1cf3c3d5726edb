#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Options.h"
#include "platform/DriveKind.h"
#include "platform/FileIdentity.h"
#include "ui/main_window/LiveSearchOptions.h"
#include "ui/main_window/WorkerChannel.h"
#include "ui/main_window/WorkerPlatform.h"

namespace platform {
class Locale;
}

namespace ui {

// A search as the window starts it, copied so that the worker shares nothing the window changes,
// except the options that the menu may change while it runs.
struct SearchRequest {
  bool allDrives = false;
  std::string folder;              // one folder: the tree's selected path
  platform::DriveMask drives = 0;  // every drive: the tree's drive mask
  std::string pattern;             // lower-cased; empty for a filter without one
  core::Options options;           // NetworkDisk
  // AllFilters, FilesChecked and the filter entries, read again at each folder.
  std::shared_ptr<const LiveSearchOptions> liveOptions;
  // The shortest time between two sendings of results to the window.
  std::chrono::microseconds sendInterval{1000};
};

// Files found since the last sending, with the folder being searched and the running totals.
struct FoundFiles {
  struct File {
    std::string path;
    platform::FileIdentity identity;
    // FilesChecked when the file was found.
    bool checked = true;
  };
  std::vector<File> files;
  std::string status;
  std::int64_t foundCount = 0;
  std::int64_t foundTotal = 0;
};

// What the window does with a search's news, on its own thread and in the order it happened.
class SearchReceiver {
 public:
  virtual ~SearchReceiver() = default;
  // The search cannot start; the previous results stay.
  virtual void SearchWarning(const std::string& text) = 0;
  // The search begins: the previous results go.
  virtual void SearchBegins() = 0;
  virtual void SearchFound(const FoundFiles& found) = 0;
  // The search ended on an error that the standard error report shows.
  virtual void SearchFailed(const std::string& message) = 0;
};

// Runs the search on a thread of its own and posts what it finds to the receiver through the
// channel, ending with WorkerChannel::Sender::Finish. The checks of the drive and the folder run
// there too, since on a drive that hangs they may hang as well. In the every-drive search, a drive
// that may hang (a share, a file system served by a process) whose root does not answer within
// platform::HangingCallWait is left out, and a remote drive is searched only with the network
// option on. The locale is lent: a search left in a call that never returns may wake after the
// window has gone.
void StartSearch(SearchRequest request, WorkerPlatformSource platforms,
                 std::shared_ptr<platform::Locale> locale, SearchReceiver& receiver,
                 WorkerChannel::Sender sender);

}  // namespace ui
