#include "ui/main_window/DeletionWorker.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/DeletionEngine.h"
#include "core/ProgressHook.h"
#include "core/ResultList.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "ui/main_window/WorkerProgress.h"

namespace ui {
namespace {

// The deletion engine's list on the worker: removals are kept until they are sent.
class WorkerList final : public core::ResultList {
 public:
  explicit WorkerList(DeletionEntries& entries) : m_entries(entries) {}

  std::size_t Count() const override { return m_entries.Count(); }
  std::string Text(std::size_t index) const override { return m_entries.Path(At(index)); }
  bool Checked(std::size_t index) const override { return m_entries.Checked(At(index)); }
  bool Enabled(std::size_t index) const override {
    return m_entries.Enabled(At(index)) && !m_disabled[index];
  }
  platform::FileIdentity Identity(std::size_t index) const override {
    return m_entries.Identity(At(index));
  }
  void Append(const std::string&, bool, const platform::FileIdentity&) override {
    throw std::logic_error("a deletion adds no entry");
  }
  using core::ResultList::Append;
  void SetChecked(std::size_t index, bool checked) override {
    m_entries.SetChecked(At(index), checked);
  }
  void Disable(std::size_t index) override {
    if (!m_disabled[At(index)]) {
      m_disabled[index] = true;
      m_removed.push_back(index);
    }
  }
  void SetNotRemoved(std::size_t index, const platform::DeleteResult& why) override {
    m_notRemoved.at(At(index)) = why;
    m_left.push_back({index, why});
  }
  std::optional<platform::DeleteResult> NotRemoved(std::size_t index) const override {
    return m_notRemoved.at(At(index));
  }
  void Clear() override { throw std::logic_error("a deletion removes no entry"); }
  // The worker's copy is never emptied: the window gives a deletion up before it empties its list.
  std::uint64_t Generation() const override { return 0; }
  void SuspendPainting() override {}
  void ResumePainting() override {}

  std::vector<std::size_t> TakeRemoved() { return std::exchange(m_removed, {}); }
  std::vector<LeftEntry> TakeLeft() { return std::exchange(m_left, {}); }

 private:
  std::size_t At(std::size_t index) const {
    if (index >= m_entries.Count()) {
      throw std::out_of_range("result list index");
    }
    return index;
  }

  DeletionEntries& m_entries;
  std::vector<bool> m_disabled = std::vector<bool>(m_entries.Count(), false);
  std::vector<std::size_t> m_removed;
  std::vector<std::optional<platform::DeleteResult>> m_notRemoved =
      std::vector<std::optional<platform::DeleteResult>>(m_entries.Count());
  std::vector<LeftEntry> m_left;
};

class DeletionSending final : public WorkerProgress {
 public:
  // The recycle bin's pass names every file before the first moves: its progress is the file
  // that left last.
  DeletionSending(DeletionReceiver& receiver, WorkerChannel::Sender sender, WorkerList& list,
                  std::chrono::microseconds interval, bool showRemoved)
      : WorkerProgress(std::move(sender), interval),
        m_receiver(receiver),
        m_list(list),
        m_showRemoved(showRemoved) {}

  void ShowStatus(const std::string& text) override {
    if (!m_showRemoved) {
      m_status = text;
    }
  }

  void FileRemoved(const std::string&, const platform::DeleteResult&) override { ++m_removedCount; }

  void Send() override {
    RemovedFiles removed{m_list.TakeRemoved(), m_list.TakeLeft(), {}, m_removedCount};
    if (m_showRemoved && !removed.entries.empty()) {
      m_status = m_list.Text(removed.entries.back());
    }
    removed.status = m_status;
    Sender().Post([&receiver = m_receiver, removed = std::move(removed)] {
      receiver.EntriesRemoved(removed);
    });
  }

 private:
  DeletionReceiver& m_receiver;
  WorkerList& m_list;
  bool m_showRemoved;
  std::string m_status;
  std::int64_t m_removedCount = 0;
};

// What left before the pass failed; without the memory to send it, the window keeps what it has.
void SendAfterFailure(DeletionSending& sending) noexcept {
  try {
    sending.Send();
  } catch (...) {
  }
}

// One deletion, owned by the thread that runs it: everything it reads and changes is its own or
// shared with it, since a pass the window gave up may wake after the window has gone.
class DeletionRun {
 public:
  DeletionRun(DeletionRequest request, const WorkerPlatformSource& platforms,
              DeletionReceiver& receiver, WorkerChannel::Sender sender)
      : m_request(std::move(request)),
        m_platform(platforms()),
        m_receiver(receiver),
        m_sender(std::move(sender)),
        m_list(*m_request.entries),
        m_sending(m_receiver, m_sender, m_list, m_request.sendInterval, m_request.useRecycleBin) {}

  // The engine and the platform make an error raised while a file is removed that file's reason
  // to stay. Any other error, of any kind, ends the pass without a summary, as any error in the
  // delete command does, and what left before it is shown all the same: nothing waits for this
  // thread, and an error that left it would end the program.
  void Run() {
    try {
      const std::int64_t removed = core::DeleteSelectedEntries(
          m_list, m_request.useRecycleBin, m_request.readOnlyFiles, m_sending,
          *m_platform.fileSystem, *m_platform.shell, m_sender.Stop());
      m_sending.Send();
      m_sender.Post([&receiver = m_receiver, removed] { receiver.DeletionEnded(removed); });
    } catch (...) {
      SendAfterFailure(m_sending);
    }
    m_sender.Finish();
  }

 private:
  DeletionRequest m_request;
  WorkerPlatform m_platform;
  DeletionReceiver& m_receiver;
  WorkerChannel::Sender m_sender;
  WorkerList m_list;
  DeletionSending m_sending;
};

}  // namespace

DeletionEntries::DeletionEntries(const core::ResultList& list)
    : m_checked(std::make_unique<std::atomic<bool>[]>(list.Count())) {
  const std::size_t count = list.Count();
  m_entries.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    m_entries.push_back({list.Text(index), list.Identity(index), list.Enabled(index)});
    m_checked[index].store(list.Checked(index), std::memory_order_relaxed);
  }
}

void StartDeletion(DeletionRequest request, WorkerPlatformSource platforms,
                   DeletionReceiver& receiver, WorkerChannel::Sender sender) {
  auto run =
      std::make_shared<DeletionRun>(std::move(request), platforms, receiver, std::move(sender));
  std::thread([run] { run->Run(); }).detach();
}

}  // namespace ui
