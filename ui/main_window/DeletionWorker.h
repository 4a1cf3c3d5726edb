#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"
#include "ui/main_window/WorkerChannel.h"
#include "ui/main_window/WorkerPlatform.h"

namespace core {
class ResultList;
}

namespace ui {

// The result list as a deletion on a worker sees it: each entry's path, identity and enabled flag
// as they were when the deletion began, and its check mark as the user leaves it, which the window
// keeps up to date while the pass runs (a mark changed on an entry not yet reached is obeyed).
class DeletionEntries {
 public:
  explicit DeletionEntries(const core::ResultList& list);

  std::size_t Count() const { return m_entries.size(); }
  const std::string& Path(std::size_t index) const { return m_entries[index].path; }
  const platform::FileIdentity& Identity(std::size_t index) const {
    return m_entries[index].identity;
  }
  bool Enabled(std::size_t index) const { return m_entries[index].enabled; }
  bool Checked(std::size_t index) const { return m_checked[index].load(std::memory_order_relaxed); }
  // From the window's thread.
  void SetChecked(std::size_t index, bool checked) {
    m_checked[index].store(checked, std::memory_order_relaxed);
  }

 private:
  struct Entry {
    std::string path;
    platform::FileIdentity identity;
    bool enabled = true;
  };

  std::vector<Entry> m_entries;
  std::unique_ptr<std::atomic<bool>[]> m_checked;
};

struct DeletionRequest {
  std::shared_ptr<DeletionEntries> entries;
  bool useRecycleBin = false;
  bool readOnlyFiles = false;
  // The shortest time between two sendings of progress to the window.
  std::chrono::microseconds sendInterval{1000};
};

// An entry whose file a deletion left in place, and why.
struct LeftEntry {
  std::size_t entry = 0;
  platform::DeleteResult why;
};

// What a deletion did since the last sending: the entries whose files have left, those whose files
// stayed in place for the reason given, the file the pass is at, and how many files have left since
// the pass began.
struct RemovedFiles {
  std::vector<std::size_t> entries;
  std::vector<LeftEntry> left;
  std::string status;
  std::int64_t removedCount = 0;
};

// What the window does with a deletion's news, on its own thread and in the order it happened.
class DeletionReceiver {
 public:
  virtual ~DeletionReceiver() = default;
  virtual void EntriesRemoved(const RemovedFiles& removed) = 0;
  // The pass ended with that many files removed.
  virtual void DeletionEnded(std::int64_t removed) = 0;
};

// Runs the deletion engine on a thread of its own over the entries, and posts its progress to the
// receiver through the channel, ending with WorkerChannel::Sender::Finish. The pass stops between
// files once the channel's stop is requested, or the channel abandoned. What the thread reads and
// changes is its own or shared with it: the entries, and the file system and shell of its platform.
// A deletion left in a call that never returns may wake after the window has gone.
void StartDeletion(DeletionRequest request, WorkerPlatformSource platforms,
                   DeletionReceiver& receiver, WorkerChannel::Sender sender);

}  // namespace ui
