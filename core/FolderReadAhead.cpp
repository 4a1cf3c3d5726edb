#include "core/FolderReadAhead.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/FileSystem.h"

namespace core {
namespace {

// The share of recent scans that waited for the system beyond which readers work ahead: a warm
// disk answers from memory and never waits.
constexpr double WaitingShare = 0.25;
// How many scanned folders the readers may keep ahead of the visitor.
constexpr std::size_t FoldersAhead = 512;
// Readers held back by that bound go on once the visitor has caught up by this many: woken one
// visit at a time, they would each wake to read a single folder.
constexpr std::size_t FoldersCaughtUp = FoldersAhead / 8;
constexpr auto WaitSlice = std::chrono::milliseconds(20);

}  // namespace

struct FolderReadAhead::Shared {
  Shared(platform::Locale& locale, std::size_t maximumReaders, bool mayHang)
      : locale(locale), maximumReaders(maximumReaders), mayHang(mayHang) {}

  // With the mutex held, as everything below.
  std::size_t WantedReaders() const {
    if (waitingShare > WaitingShare) {
      return maximumReaders;
    }
    return mayHang ? std::min<std::size_t>(maximumReaders, 2) : 0;
  }
  bool VisitorScans() const { return maximumReaders == 0 || (!mayHang && WantedReaders() == 0); }

  void Measure(bool waited) { waitingShare += ((waited ? 1.0 : 0.0) - waitingShare) / 8.0; }

  std::shared_ptr<Folder> Take() {
    while (!urgent.empty()) {
      std::shared_ptr<Folder> next = std::move(urgent.back());
      urgent.pop_back();
      if (next->state == Folder::State::Waiting || next->state == Folder::State::Queued) {
        return next;
      }
    }
    heldBack = !queue.empty() && ahead >= FoldersAhead;
    while (!queue.empty() && ahead < FoldersAhead) {
      std::shared_ptr<Folder> next = std::move(queue.back());
      queue.pop_back();
      if (next->state == Folder::State::Queued) {
        return next;
      }
    }
    return nullptr;
  }

  // A folder scanned by a reader leaves the folders ahead as the visitor comes to it.
  void Uncount(Folder& folder) {
    if (!folder.counted) {
      return;
    }
    folder.counted = false;
    if (--ahead <= FoldersAhead - FoldersCaughtUp && heldBack) {
      heldBack = false;
      readersWake.notify_all();
    }
  }

  // The visitor waits for a folder no reader has taken yet: it goes first.
  void Hurry(const std::shared_ptr<Folder>& folder, const std::shared_ptr<Shared>& self) {
    folder->urgent = true;
    urgent.push_back(folder);
    StartReaders(self);
    // Any reader may take it when all of them work; else only the first ones may.
    if (WantedReaders() == maximumReaders) {
      readersWake.notify_one();
    } else {
      readersWake.notify_all();
    }
  }

  // Without the mutex.
  void WakeReaders(std::size_t count) {
    for (; count > 0; --count) {
      readersWake.notify_one();
    }
  }

  void StartReaders(const std::shared_ptr<Shared>& self) {
    while (readers < WantedReaders()) {
      // A reader may be caught for ever in a call that never returns: nothing waits for it.
      std::thread(&FolderReadAhead::Read, self, readers++).detach();
    }
  }

  platform::Locale& locale;
  const std::size_t maximumReaders;
  const bool mayHang;
  std::mutex mutex;
  std::condition_variable readersWake;         // work queued, or stopping
  std::condition_variable visitorWake;         // a folder scanned
  std::vector<std::shared_ptr<Folder>> queue;  // the next folder to read last
  std::vector<std::shared_ptr<Folder>> urgent;
  std::size_t readers = 0;
  std::size_t ahead = 0;  // scanned by readers, not yet visited
  std::size_t idleReaders = 0;
  bool heldBack = false;            // by the bound on the folders ahead
  const Folder* awaited = nullptr;  // by the visitor
  double waitingShare = 0;          // of recent scans
  bool stopping = false;
};

FolderReadAhead::FolderReadAhead(platform::Locale& locale, const platform::WalkedFolder& top)
    : m_shared(std::make_shared<Shared>(locale, top.ParallelListings(), top.MayHang())),
      m_scanner(locale) {}

FolderReadAhead::~FolderReadAhead() {
  const std::lock_guard lock(m_shared->mutex);
  m_shared->stopping = true;
  m_shared->queue.clear();
  m_shared->urgent.clear();
  m_shared->readersWake.notify_all();
}

std::shared_ptr<FolderReadAhead::Folder> FolderReadAhead::Top(
    std::unique_ptr<platform::WalkedFolder> top, std::vector<std::string> patterns) {
  auto folder = std::make_shared<Folder>();
  folder->folder = std::move(top);
  folder->patterns = std::make_shared<const std::vector<std::string>>(std::move(patterns));
  return folder;
}

// Makes the subfolders of a folder just scanned, without the lock: no call to the system.
static void MakeSubfolders(FolderReadAhead::Folder& folder) {
  folder.subfolders.clear();
  folder.subfolders.reserve(folder.scan.subfolders.size());
  for (const std::string& name : folder.scan.subfolders) {
    auto subfolder = std::make_shared<FolderReadAhead::Folder>();
    subfolder->folder = folder.folder->Subfolder(name);
    subfolder->patterns = folder.patterns;
    folder.subfolders.push_back(std::move(subfolder));
  }
}

std::size_t FolderReadAhead::Scanned(Shared& shared, Folder& folder, bool waited,
                                     std::unique_lock<std::mutex>&) {
  shared.Measure(waited);
  folder.state = Folder::State::Scanned;
  if (&folder == shared.awaited) {
    shared.visitorWake.notify_one();
  }
  if (shared.WantedReaders() == 0 && !shared.mayHang) {
    return 0;
  }
  // In reverse, so that the first subfolder is read first, and before the folders queued
  // earlier: readers go depth first, as the visitor does.
  for (auto subfolder = folder.subfolders.rbegin(); subfolder != folder.subfolders.rend();
       ++subfolder) {
    (*subfolder)->state = Folder::State::Queued;
    shared.queue.push_back(*subfolder);
  }
  const std::size_t room = FoldersAhead - std::min(FoldersAhead, shared.ahead);
  return std::min({shared.idleReaders, shared.queue.size(), room});
}

void FolderReadAhead::Read(std::shared_ptr<Shared> shared, std::size_t index) {
  FolderScanner scanner(shared->locale);
  // The thread's waits are read once per scan: between two scans it waits on nothing but work.
  std::uint64_t waits = 0;
  std::size_t wake = 0;
  std::unique_lock lock(shared->mutex);
  while (!shared->stopping) {
    std::shared_ptr<Folder> next;
    if (index < std::max<std::size_t>(shared->WantedReaders(), shared->urgent.empty() ? 0 : 1)) {
      next = shared->Take();
    }
    if (!next && wake > 0) {
      lock.unlock();
      shared->WakeReaders(std::exchange(wake, 0));
      lock.lock();
      continue;
    }
    if (!next) {
      ++shared->idleReaders;
      shared->readersWake.wait(lock);
      --shared->idleReaders;
      continue;
    }
    next->state = Folder::State::Running;
    lock.unlock();
    shared->WakeReaders(std::exchange(wake, 0));
    scanner.Scan(*next->folder, *next->patterns, true, next->scan);
    const std::uint64_t waitsNow = next->folder->ThreadWaits();
    const bool waited = waitsNow != std::exchange(waits, waitsNow);
    MakeSubfolders(*next);
    lock.lock();
    if (shared->stopping) {
      return;
    }
    shared->ahead += 1;
    next->counted = true;
    // This reader takes one of the folders it queued itself.
    wake = Scanned(*shared, *next, waited, lock);
    wake -= std::min<std::size_t>(wake, 1);
    shared->StartReaders(shared);
  }
}

bool FolderReadAhead::Await(const std::shared_ptr<Folder>& waited,
                            const std::vector<std::string>& patterns,
                            const std::function<bool()>& keepWaiting) {
  Shared& shared = *m_shared;
  Folder& folder = *waited;
  std::unique_lock lock(shared.mutex);
  for (;;) {
    if (folder.state == Folder::State::Scanned) {
      shared.Uncount(folder);
      if (*folder.patterns == patterns) {
        folder.state = Folder::State::Visited;
        return true;
      }
      // The patterns changed while it waited: read again, as they are now.
      folder.patterns = std::make_shared<const std::vector<std::string>>(patterns);
      folder.state = Folder::State::Waiting;
      folder.urgent = false;
    }
    const bool unread =
        folder.state == Folder::State::Waiting || folder.state == Folder::State::Queued;
    if (unread && shared.VisitorScans()) {
      if (*folder.patterns != patterns) {
        folder.patterns = std::make_shared<const std::vector<std::string>>(patterns);
      }
      folder.state = Folder::State::Running;
      lock.unlock();
      m_scanner.Scan(*folder.folder, patterns, true, folder.scan);
      const std::uint64_t waitsNow = folder.folder->ThreadWaits();
      const bool waited = waitsNow != std::exchange(m_waits, waitsNow);
      MakeSubfolders(folder);
      lock.lock();
      const std::size_t wake = Scanned(shared, folder, waited, lock);
      shared.StartReaders(m_shared);
      if (wake > 0) {
        lock.unlock();
        shared.WakeReaders(wake);
        lock.lock();
      }
      continue;
    }
    if (unread && !folder.urgent) {
      shared.Hurry(waited, m_shared);
    }
    shared.awaited = &folder;
    shared.visitorWake.wait_for(lock, WaitSlice);
    shared.awaited = nullptr;
    if (folder.state != Folder::State::Scanned) {
      lock.unlock();
      const bool waitOn = keepWaiting();
      lock.lock();
      if (!waitOn) {
        return false;
      }
    }
  }
}

}  // namespace core
