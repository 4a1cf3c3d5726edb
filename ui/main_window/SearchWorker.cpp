/*
 * Runs a search on a thread of its own and passes what it finds to the window. StartSearch builds
 * a SearchRun, whose Run searches either the selected folder or the chosen drives with
 * core::SearchEngine. The engine appends to OutgoingResults, SearchSending posts those entries in
 * batches as calls on the SearchReceiver, and OptionsCopy brings menu changes into the running
 * search. The final batch and any error message are posted before the channel is told that the
 * search has finished.
 */
#include "ui/main_window/SearchWorker.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/ProgressHook.h"
#include "core/ResultList.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "core/StatusTexts.h"
#include "core/SystemHelpers.h"
#include "platform/DisplayText.h"
#include "platform/DosPathText.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "ui/main_window/DriveRootProbe.h"
#include "ui/main_window/WindowTexts.h"
#include "ui/main_window/WorkerProgress.h"

namespace ui {
namespace {

// The search's side of the result list: the entries found since the last sending. The entries
// sent before live in the window's list, and this list answers for them no more than for any
// other index it does not hold.
class OutgoingResults final : public core::ResultList {
 public:
  // Counts the entries already sent too, so indexes go on rising from one batch to the next.
  std::size_t Count() const override { return m_sent + m_pending.size(); }
  std::string Text(std::size_t index) const override { return Pending(index).path; }
  bool Checked(std::size_t index) const override { return Pending(index).checked; }
  bool Enabled(std::size_t index) const override {
    // Called only for its range check; entries here are never disabled, and Disable likewise does
    // no more than check.
    Pending(index);
    return true;
  }
  platform::FileIdentity Identity(std::size_t index) const override {
    return Pending(index).identity;
  }
  void Append(const std::string& text, bool checked,
              const platform::FileIdentity& identity) override {
    m_pending.push_back({text, identity, checked});
  }
  using core::ResultList::Append;
  void SetChecked(std::size_t index, bool checked) override {
    PendingEntry(index).checked = checked;
  }
  void Disable(std::size_t index) override { PendingEntry(index); }
  void SetNotRemoved(std::size_t, const platform::DeleteResult&) override {
    throw std::logic_error("a search removes no file");
  }
  std::optional<platform::DeleteResult> NotRemoved(std::size_t) const override {
    return std::nullopt;
  }
  void Clear() override {
    m_pending.clear();
    m_sent = 0;
    // The count rises at every clearing, so that a caller who noted the earlier value can tell
    // that the list has started anew.
    ++m_generation;
  }
  std::uint64_t Generation() const override { return m_generation; }
  void SuspendPainting() override {}
  void ResumePainting() override {}

  // The entries found since the last call.
  std::vector<FoundFiles::File> TakePending() {
    std::vector<FoundFiles::File> files;
    files.reserve(m_pending.size());
    for (Entry& entry : m_pending) {
      files.push_back({std::move(entry.path), entry.identity, entry.checked});
    }
    // Added before the clearing, which would lose the size; later indexes are reckoned from this
    // sum.
    m_sent += m_pending.size();
    m_pending.clear();
    return files;
  }

 private:
  struct Entry {
    std::string path;
    platform::FileIdentity identity;
    bool checked = true;
  };

  const Entry& Pending(std::size_t index) const {
    // With 3 entries sent and 2 pending, Count is 5 and only indexes 3 and 4 are held, at places 0
    // and 1; 2 and 5 both throw. The first test also keeps the unsigned subtraction from wrapping.
    if (index < m_sent || index - m_sent >= m_pending.size()) {
      throw std::out_of_range("result list index");
    }
    return m_pending[index - m_sent];
  }
  Entry& PendingEntry(std::size_t index) {
    Pending(index);
    return m_pending[index - m_sent];
  }

  std::vector<Entry> m_pending;
  std::size_t m_sent = 0;
  std::uint64_t m_generation = 0;
};

// The worker's copy of the options that the window's menu may change while the search runs.
struct OptionsCopy {
  explicit OptionsCopy(const SearchRequest& request)
      : live(request.liveOptions), options(request.options) {
    // Fills the filter entries before an engine is made, since the request carries only the
    // options.
    Update();
  }
  // Writes into the same objects that SearchRun::Engine hands to the search, not into fresh ones.
  void Update() { live->CopyTo(options, filterEntries, copied); }

  // Shared ownership keeps the options readable for a worker that goes on after the window has
  // stopped waiting for it.
  std::shared_ptr<const LiveSearchOptions> live;
  core::Options options;
  std::vector<std::string> filterEntries;
  std::uint64_t copied = 0;
};

// Sends what the search found to the window, at most every send interval, and waits at each folder
// while the window holds the search.
class SearchSending final : public WorkerProgress {
 public:
  SearchSending(SearchReceiver& receiver, WorkerChannel::Sender sender,
                const core::SearchState& state, OutgoingResults& results, OptionsCopy& options,
                std::chrono::microseconds interval)
      : WorkerProgress(std::move(sender), interval),
        m_receiver(receiver),
        m_state(state),
        m_results(results),
        m_options(options) {}

  // The window has run its events, its menu among them: the folders searched from here on follow
  // the options as they are now.
  void PumpMessages() override {
    WorkerProgress::PumpMessages();
    m_options.Update();
  }

  // Only notes the text. Of several texts set between two sendings, the window gets the last.
  void ShowStatus(const std::string& text) override {
    m_status = text;
    m_statusChanged = true;
  }

  void Send() override {
    FoundFiles found{m_results.TakePending(), {}, m_state.FoundCount, m_state.FoundTotal};
    // A new status is worth sending without files; with neither, nothing is posted.
    if (found.files.empty() && !m_statusChanged) {
      return;
    }
    found.status = m_status;
    m_statusChanged = false;
    // The action runs later on the window's side, so it owns its batch and does not refer to the
    // worker's lists. The receiver is held by reference and must still exist then.
    Sender().Post(
        [&receiver = m_receiver, found = std::move(found)] { receiver.SearchFound(found); });
  }

 private:
  SearchReceiver& m_receiver;
  const core::SearchState& m_state;
  OutgoingResults& m_results;
  OptionsCopy& m_options;
  std::string m_status;
  bool m_statusChanged = false;
};

// Holds what the search works with, by value or shared ownership, so that the thread does not
// depend on the caller's locals. The receiver is the exception: it is only referred to.
class SearchRun {
 public:
  SearchRun(SearchRequest request, const WorkerPlatformSource& platforms,
            std::shared_ptr<platform::Locale> locale, SearchReceiver& receiver,
            WorkerChannel::Sender sender)
      : m_request(std::move(request)),
        m_platform(platforms()),
        m_locale(std::move(locale)),
        m_receiver(receiver),
        m_sender(std::move(sender)),
        m_options(m_request),
        m_sending(m_receiver, m_sender, m_state, m_results, m_options, m_request.sendInterval) {
    // Gives the engine, through the shared state, the same stop request that SearchAllDrives
    // checks between drives.
    m_state.stop = m_sender.Stop();
    // Made here, on the window's thread, as every platform is.
    if (m_request.allDrives) {
      for (int index = 0; index < 26; ++index) {
        const std::string root = platform::DriveRootOf(static_cast<char>('A' + index));
        // Bit 0 stands for A, so a mask of 12 (4 + 8) selects C and D. Only a selected drive that
        // may hang gets a platform for its probe, separate from the m_platform the search itself
        // uses.
        if ((m_request.drives & (platform::DriveMask{1} << index)) != 0 &&
            m_platform.fileSystem->MayHang(root)) {
          m_rootProbes[index] = platforms();
        }
      }
    }
  }

  void Run() {
    // An exception that left the thread's function would end the whole program, so it is turned
    // into a message for the window.
    try {
      if (m_request.allDrives) {
        SearchAllDrives();
      } else {
        SearchSelectedFolder();
      }
      m_sending.Send();
    } catch (const std::exception& error) {
      // Sent first, so that the files found before the failure reach the list ahead of the error.
      m_sending.Send();
      Post([message = std::string(error.what())](SearchReceiver& receiver) {
        receiver.SearchFailed(message);
      });
    }
    // Reached after success and failure alike; AwaitWorker in the window waits for it.
    m_sender.Finish();
  }

 private:
  template <typename Action>
  void Post(Action action) {
    m_sender.Post([&receiver = m_receiver, action = std::move(action)] { action(receiver); });
  }

  void Warn(const std::string& text) {
    Post([text = window_texts::WarningLineBreak + text](SearchReceiver& receiver) {
      receiver.SearchWarning(text);
    });
  }

  void Begin() {
    Post([](SearchReceiver& receiver) { receiver.SearchBegins(); });
  }

  // The engine works on this run's own results, progress, state and options, which is how its
  // findings reach Send.
  core::SearchEngine Engine() {
    return core::SearchEngine({*m_platform.fileSystem, *m_locale, m_results, m_sending, m_state,
                               m_options.options, m_options.filterEntries});
  }

  // Checks the drive, then the folder, then the pattern, and reports only the first that fails.
  // All three come before Begin, so a refused search does not reset the results already in the
  // window.
  void SearchSelectedFolder() {
    platform::FileSystem& fileSystem = *m_platform.fileSystem;
    const std::string& path = m_request.folder;
    // A selected node without a path is no selection, as "?" is: the drive check reports it.
    const char letter = path.empty() ? '?' : path.front();
    if (!core::DriveAvailable(fileSystem, letter)) {
      Warn(core::DriveUnavailableMessage(letter));
      return;
    }
    if (!fileSystem.DirectoryExists(path)) {
      Warn(core::FolderUnavailableMessage(platform::DisplayPath(path)));
      return;
    }
    if (m_request.pattern.empty()) {
      Warn(core::InvalidFilterMessage(m_request.pattern));
      return;
    }
    Begin();
    core::SearchEngine engine = Engine();
    engine.SearchFolderTree(path, m_request.pattern);
  }

  // Unlike the search of one folder, this one begins at once and passes over unsuitable drives
  // without a warning.
  void SearchAllDrives() {
    Begin();
    platform::FileSystem& fileSystem = *m_platform.fileSystem;
    core::SearchEngine engine = Engine();
    // The stop is checked before each drive, so an abandoned search does not go on to the next
    // one.
    for (int index = 0; index < 26 && !m_sender.Stop().Requested(); ++index) {
      if ((m_request.drives & (platform::DriveMask{1} << index)) == 0) {
        continue;
      }
      const std::string root = platform::DriveRootOf(static_cast<char>('A' + index));
      // Read from the request as it was at the start: the live options carry only the all-filters
      // and files-checked switches and the filter entries, so changing the network mark now
      // affects the next search.
      if (fileSystem.GetDriveKind(root) == platform::DriveRemote &&
          !m_request.options.NetworkDisk) {
        continue;
      }
      // A local disk is waited for however long it takes (one waking from standby); only a drive
      // that may never answer is given a time.
      if (fileSystem.MayHang(root) &&
          !DriveRootAnswers(m_rootCalls, std::move(m_rootProbes[index]), root)) {
        continue;
      }
      // Comes after the probe, so that m_platform, which the rest of the search needs, is not the
      // first to touch a root that may never answer.
      if (!fileSystem.DirectoryExists(root)) {
        continue;
      }
      if (!m_request.pattern.empty()) {
        engine.SearchFolderTree(root, m_request.pattern);
      }
    }
  }

  // Members are initialised in this order, whatever the constructor lists: m_options reads
  // m_request, and m_sending takes references to the state, results and options and copies the
  // sender. Moving one of them up could make it use a member not yet built.
  SearchRequest m_request;
  WorkerPlatform m_platform;
  std::array<WorkerPlatform, 26> m_rootProbes;
  platform::TimeLimitedCalls m_rootCalls;
  const std::shared_ptr<platform::Locale> m_locale;
  SearchReceiver& m_receiver;
  WorkerChannel::Sender m_sender;
  core::SearchState m_state;
  OutgoingResults m_results;
  OptionsCopy m_options;
  SearchSending m_sending;
};

}  // namespace

// Call on the window's thread, where the SearchRun constructor creates the platforms; the
// platforms source itself is not kept afterwards.
void StartSearch(SearchRequest request, WorkerPlatformSource platforms,
                 std::shared_ptr<platform::Locale> locale, SearchReceiver& receiver,
                 WorkerChannel::Sender sender) {
  auto run = std::make_shared<SearchRun>(std::move(request), platforms, std::move(locale), receiver,
                                         std::move(sender));
  // The thread's copy of the pointer keeps the run alive until Run returns. As it is detached,
  // nothing joins it, and a call that hangs does not hold up the window after the search is
  // abandoned.
  std::thread([run] { run->Run(); }).detach();
}

}  // namespace ui
