#include "core/FolderReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/FileSystem.h"

namespace core {
namespace {

using Clock = std::chrono::steady_clock;

// A scan that took longer waited for the system: a folder of a few dozen entries listed from
// memory takes a few tens of microseconds, a disk's read or a server's round trip more.
constexpr auto WaitingScan = std::chrono::microseconds(100);
// The share of recent scans that waited beyond which readers work ahead.
constexpr double WaitingShare = 0.25;
// How far ahead of the visitor readers may go, in folders of the walk.
constexpr std::size_t FoldersAhead = 512;
// How often the visitor asks whether to keep waiting.
constexpr auto WaitSlice = std::chrono::milliseconds(20);

// The scan ends with the error being handled. Without the memory to tell it, the folder is one
// that could not be listed, for want of memory.
void Fail(FolderScan& scan) noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& error) {
      scan.error = error.what();
    } catch (...) {
      scan.error = "erreur inattendue";
    }
  } catch (...) {
    scan.listed = false;
    scan.listingError = ENOMEM;
  }
}

}  // namespace

// What the visitor shares with its readers, which may outlive the walk. No more folders are out
// than twice the readers, and the awaited one besides: a reader hands a folder back without
// allocating.
struct FolderReadAhead::Queue {
  Queue(std::shared_ptr<platform::Locale> locale, std::size_t capacity)
      : locale(std::move(locale)) {
    scanned.reserve(capacity);
  }

  const std::shared_ptr<platform::Locale> locale;  // lent by the walk
  std::mutex mutex;
  std::condition_variable readersWake;
  std::condition_variable visitorWake;
  std::vector<std::shared_ptr<Folder>> asked;  // in the walk's order
  std::vector<std::shared_ptr<Folder>> scanned;
  const Folder* awaited = nullptr;
  // By a reader whose scan the visitor waits for or places, or that leaves no folder asked for.
  bool visitorCalled = false;
  // The visitor's rounds of placing and asking, and the readers waiting for the next one.
  std::size_t rounds = 0;
  std::size_t readersPlacing = 0;
  bool stopping = false;
};

FolderReadAhead::FolderReadAhead(platform::Locale& locale, const platform::WalkedFolder& top)
    : m_locale(locale),
      m_readersLocale(locale),
      m_queue(std::make_shared<Queue>(m_readersLocale.Lent(), 2 * top.ParallelListings() + 1)),
      m_maximumReaders(top.ParallelListings()),
      m_mayHang(top.MayHang()) {}

FolderReadAhead::~FolderReadAhead() {
  const std::lock_guard lock(m_queue->mutex);
  m_queue->stopping = true;
  m_queue->asked.clear();
  m_queue->readersWake.notify_all();
}

std::shared_ptr<FolderReadAhead::Folder> FolderReadAhead::Top(
    std::unique_ptr<platform::WalkedFolder> top, std::vector<std::string> patterns) {
  auto folder = std::make_shared<Folder>();
  folder->folder = std::move(top);
  m_patterns = std::make_shared<const std::vector<std::string>>(std::move(patterns));
  folder->place = m_unvisited.insert(m_unvisited.end(), folder);
  return folder;
}

void FolderReadAhead::Read(std::shared_ptr<Queue> queue, bool mayHang) {
  std::optional<FolderScanner> scanner;
  std::unique_lock lock(queue->mutex);
  const auto callVisitor = [&] {
    queue->visitorCalled = true;
    queue->visitorWake.notify_one();
  };
  for (;;) {
    queue->readersWake.wait(lock, [&] { return queue->stopping || !queue->asked.empty(); });
    if (queue->stopping) {
      return;
    }
    std::shared_ptr<Folder> folder = std::move(queue->asked.front());
    queue->asked.erase(queue->asked.begin());
    if (queue->asked.empty()) {
      callVisitor();
    }
    lock.unlock();
    Scan(scanner, *queue->locale, *folder);
    lock.lock();
    if (queue->stopping) {
      return;
    }
    const bool placing = mayHang && !folder->filesOnly && !folder->subfolders.empty();
    if (placing || folder.get() == queue->awaited || queue->asked.empty()) {
      callVisitor();
    }
    queue->scanned.push_back(std::move(folder));
    // On a drive that may hang, the subfolders it made known may come before what is queued: a
    // reader caught in a folder the walk comes to after them would hold the walk up.
    if (placing) {
      const std::size_t round = queue->rounds;
      ++queue->readersPlacing;
      queue->readersWake.wait(lock, [&] { return queue->stopping || queue->rounds != round; });
      --queue->readersPlacing;
    }
  }
}

// Timed by the clock, which costs next to nothing: a scan slowed by a busy processor counts as one
// that waited, which makes readers only of a machine kept busy for much of the walk.
void FolderReadAhead::Scan(std::optional<FolderScanner>& scanner, platform::Locale& locale,
                           Folder& folder) noexcept {
  const bool withSubfolders = !folder.filesOnly;
  FolderScan scan;
  const Clock::time_point start = Clock::now();
  try {
    if (!scanner) {
      scanner.emplace(locale);
    }
    scanner->Scan(*folder.folder, *folder.patterns, withSubfolders, scan);
    for (std::size_t index = 0; withSubfolders && index < scan.subfolders.size(); ++index) {
      auto subfolder = std::make_shared<Folder>();
      subfolder->folder = folder.folder->Subfolder(scan.subfolders[index]);
      folder.subfolders.push_back(std::move(subfolder));
    }
  } catch (...) {
    Fail(scan);
  }
  folder.waited = Clock::now() - start > WaitingScan;
  // Scanned again, it keeps its subfolders; failed, those made before.
  if (withSubfolders) {
    scan.subfolders.resize(folder.subfolders.size());
  } else {
    scan.subfolders = std::move(folder.scan.subfolders);
  }
  folder.scan = std::move(scan);
}

// A drive that may hang always has readers, so that the visitor can give up waiting.
std::size_t FolderReadAhead::WantedReaders() const {
  if (m_waitingShare > WaitingShare) {
    return m_maximumReaders;
  }
  return m_mayHang ? std::min<std::size_t>(m_maximumReaders, 2) : 0;
}

void FolderReadAhead::StartReaders() {
  while (m_readers < WantedReaders()) {
    // A reader may be caught for ever in a call that never returns: nothing waits for it.
    try {
      std::thread(&FolderReadAhead::Read, m_queue, m_mayHang).detach();
    } catch (const std::exception&) {
      // The system has no thread to spare: the walk makes do with the readers it has, and with
      // none, the visitor scans every folder itself.
      m_maximumReaders = m_readers;
      return;
    }
    ++m_readers;
  }
}

// The walk goes on in order: the folders before this one that it has not visited, it never will
// (a folder that failed ends there, with its subfolders). Those asked for are taken back, or
// their scans dropped.
void FolderReadAhead::DropBefore(const Folder& folder) {
  bool asked = false;
  for (; m_unvisited.front().get() != &folder; m_unvisited.pop_front()) {
    asked = asked || m_unvisited.front()->state == Folder::State::Asked;
    m_unvisited.front()->state = Folder::State::Gone;
  }
  if (asked) {
    const std::lock_guard lock(m_queue->mutex);
    m_asked -= std::erase_if(m_queue->asked, [](const std::shared_ptr<Folder>& queued) {
      return queued->state == Folder::State::Gone;
    });
  }
}

// The scans handed back take their places, and the first folders of the walk not asked for yet
// are asked for, among those still queued in its order, twice as many as there are readers, so
// that readers seldom wait for the visitor; the awaited one whatever the bound.
void FolderReadAhead::Schedule(bool awaiting) {
  if (m_asked == 0 && WantedReaders() == 0) {
    return;
  }
  {
    const std::lock_guard lock(m_queue->mutex);
    for (const std::shared_ptr<Folder>& folder : m_queue->scanned) {
      --m_asked;
      if (folder->state != Folder::State::Gone) {
        Scanned(*folder);
      }
    }
    m_queue->scanned.clear();
  }
  // The scans just placed may call for more readers; no folder is asked for that none could take.
  StartReaders();
  const std::size_t readers = std::min(WantedReaders(), m_readers);
  std::size_t added = 0;
  bool readersPlacing = false;
  {
    const std::lock_guard lock(m_queue->mutex);
    std::vector<std::shared_ptr<Folder>>& asked = m_queue->asked;
    std::size_t queued = 0;
    auto next = m_unvisited.begin();
    for (std::size_t ahead = 0; next != m_unvisited.end() && ahead < FoldersAhead &&
                                (m_asked < 2 * readers || (awaiting && ahead == 0));
         ++next, ++ahead) {
      if (queued < asked.size() && asked[queued] == *next) {
        ++queued;
      } else if ((*next)->state == Folder::State::Waiting) {
        asked.insert(asked.begin() + static_cast<std::ptrdiff_t>(queued++), *next);
        (*next)->state = Folder::State::Asked;
        (*next)->patterns = m_patterns;
        ++m_asked;
        ++added;
      }
    }
    m_queue->awaited = awaiting ? m_unvisited.front().get() : nullptr;
    m_queue->visitorCalled = false;
    ++m_queue->rounds;
    readersPlacing = m_queue->readersPlacing > 0;
  }
  if (readersPlacing) {
    m_queue->readersWake.notify_all();
  }
  for (; added > 0 && !readersPlacing; --added) {
    m_queue->readersWake.notify_one();
  }
}

// The folder's subfolders come right after it, in their order.
void FolderReadAhead::Scanned(Folder& folder) noexcept {
  m_waitingShare += ((folder.waited ? 1.0 : 0.0) - m_waitingShare) / 8.0;
  folder.state = Folder::State::Scanned;
  if (folder.filesOnly) {
    return;
  }
  const auto next = std::next(folder.place);
  try {
    auto place = m_unvisited.insert(next, folder.subfolders.begin(), folder.subfolders.end());
    for (; place != next; ++place) {
      (*place)->place = place;
    }
  } catch (...) {
    Fail(folder.scan);
    folder.scan.subfolders.clear();
    folder.subfolders.clear();
  }
}

bool FolderReadAhead::Await(const std::shared_ptr<Folder>& awaited,
                            const std::vector<std::string>& patterns,
                            const std::function<bool()>& keepWaiting) {
  Folder& folder = *awaited;
  if (*m_patterns != patterns) {
    m_patterns = std::make_shared<const std::vector<std::string>>(patterns);
  }
  DropBefore(folder);
  Clock::time_point nextCheck = Clock::now() + WaitSlice;
  for (;;) {
    if (folder.state == Folder::State::Scanned && *folder.patterns != patterns) {
      // The patterns changed since it was scanned: its files are read again, as they are now.
      folder.state = Folder::State::Waiting;
      folder.filesOnly = true;
    }
    StartReaders();
    // Without readers, wanted or to be had, the visitor scans the folder itself.
    if (folder.state == Folder::State::Waiting &&
        (m_maximumReaders == 0 || (!m_mayHang && WantedReaders() == 0))) {
      folder.patterns = m_patterns;
      Scan(m_scanner, m_locale, folder);
      Scanned(folder);
    }
    if (folder.state == Folder::State::Scanned && *folder.patterns == patterns) {
      m_unvisited.pop_front();
      Schedule(false);
      return true;
    }
    Schedule(true);
    if (folder.state == Folder::State::Scanned) {
      continue;
    }
    std::unique_lock lock(m_queue->mutex);
    m_queue->visitorWake.wait_until(lock, nextCheck, [&] { return m_queue->visitorCalled; });
    lock.unlock();
    if (Clock::now() >= nextCheck) {
      if (!keepWaiting()) {
        return false;
      }
      nextCheck = Clock::now() + WaitSlice;
    }
  }
}

}  // namespace core
