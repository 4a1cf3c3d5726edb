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

// What the window does with a deletion's news, on its own thread and in the order it happened.
// An entry whose file a deletion left in place, and why.
struct LeftEntry {
  std::size_t entry = 0;
  platform::DeleteResult why;
};

class DeletionReceiver {
 public:
  virtual ~DeletionReceiver() = default;
  // The files of these entries have left, those of `left` stayed in place for the reason given;
  // `status` is the file the pass is at.
  virtual void EntriesRemoved(const std::vector<std::size_t>& entries,
                              const std::vector<LeftEntry>& left, const std::string& status) = 0;
  // The pass ended with that many files removed.
  virtual void DeletionEnded(std::int64_t removed) = 0;
};

// Runs the deletion engine on a thread of its own over the entries, and posts its progress to the
// receiver through the channel, ending with WorkerChannel::Sender::Finish. The pass stops between
// files once the channel's stop is requested.
void StartDeletion(DeletionRequest request, WorkerPlatformSource platforms,
                   DeletionReceiver& receiver, WorkerChannel::Sender sender);

}  // namespace ui
