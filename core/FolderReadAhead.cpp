#include "core/FolderReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <exception>
#include <string>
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

struct FolderReadAhead::Shared {
  Shared(std::shared_ptr<platform::Locale> locale, std::size_t maximumReaders, bool mayHang)
      : locale(std::move(locale)), maximumReaders(maximumReaders), mayHang(mayHang) {}

  // With the mutex held, as everything below.
  std::size_t WantedReaders() const {
    if (waitingShare > WaitingShare) {
      return maximumReaders;
    }
    return mayHang ? std::min<std::size_t>(maximumReaders, 2) : 0;
  }
  bool VisitorScans() const { return maximumReaders == 0 || (!mayHang && WantedReaders() == 0); }

  void Measure(bool waited) { waitingShare += ((waited ? 1.0 : 0.0) - waitingShare) / 8.0; }

  // The first unread folder no one reads yet, the one the visitor comes to first: those before it
  // are being read, one per reader at most.
  Folder* FirstUnread() const {
    for (const std::shared_ptr<Folder>& folder : unread) {
      if (folder->state == Folder::State::Unread) {
        return folder.get();
      }
    }
    return nullptr;
  }

  // The folder a reader is to read, if any. What the visitor waits for goes first: it is the
  // first unread folder, unless the walk left folders unvisited before it (a folder that failed
  // leaves its subfolders).
  std::shared_ptr<Folder> Take(std::size_t reader) {
    const bool urgent = hurried != nullptr;
    Folder* next = urgent ? hurried : FirstUnread();
    heldBack = !urgent && next != nullptr && ahead >= FoldersAhead;
    // Past the readers wanted, the first one alone reads, and only what the visitor waits for.
    const bool mayRead = reader < WantedReaders() || (reader == 0 && urgent);
    if (next == nullptr || heldBack || !mayRead) {
      return nullptr;
    }
    hurried = nullptr;
    next->state = Folder::State::Running;
    return *next->place;
  }

  // The folder's subfolders take its place among the unread folders, in their order: the visitor
  // comes to them right after it. Returns how many there are.
  std::size_t Replace(Folder& folder) {
    folder.subfoldersMade = true;
    const std::size_t added = folder.subfolderPlaces.size();
    for (auto place = folder.subfolderPlaces.begin(); place != folder.subfolderPlaces.end();
         ++place) {
      (*place)->place = place;
    }
    unread.splice(folder.place, folder.subfolderPlaces);
    unread.erase(folder.place);
    return added;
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
  void Hurry(Folder& folder, const std::shared_ptr<Shared>& self) {
    hurried = &folder;
    StartReaders(self);
    // Any reader may take it when all of them work; else only the first one may.
    if (WantedReaders() == maximumReaders) {
      readersWake.notify_one();
    } else {
      readersWake.notify_all();
    }
  }

  // The visitor reads it itself, or waits no more.
  void Unhurry(const Folder& folder) {
    if (hurried == &folder) {
      hurried = nullptr;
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
      try {
        std::thread(&FolderReadAhead::Read, self, readers).detach();
      } catch (const std::exception&) {
        // The system has no thread to spare: the walk makes do with the readers it has, and with
        // none, the visitor scans every folder itself.
        maximumReaders = readers;
        return;
      }
      ++readers;
    }
  }

  // Lent by the walk: a reader may go on after it, one that was only starting or one that
  // answered late.
  const std::shared_ptr<platform::Locale> locale;
  std::size_t maximumReaders;
  const bool mayHang;
  std::mutex mutex;
  std::condition_variable readersWake;  // work to read, or stopping
  std::condition_variable visitorWake;  // a folder scanned
  // Every folder known and not yet scanned, in the order the visitor comes to them.
  std::list<std::shared_ptr<Folder>> unread;
  std::size_t readers = 0;
  std::size_t ahead = 0;  // scanned by readers, not yet visited
  std::size_t idleReaders = 0;
  bool heldBack = false;            // by the bound on the folders ahead
  const Folder* awaited = nullptr;  // by the visitor
  Folder* hurried = nullptr;        // awaited, and unread
  double waitingShare = 0;          // of recent scans
  bool stopping = false;
};

FolderReadAhead::FolderReadAhead(platform::Locale& locale, const platform::WalkedFolder& top)
    : m_locale(locale),
      m_readersLocale(locale),
      m_shared(std::make_shared<Shared>(m_readersLocale.Lent(), top.ParallelListings(),
                                        top.MayHang())) {}

FolderReadAhead::~FolderReadAhead() {
  const std::lock_guard lock(m_shared->mutex);
  m_shared->stopping = true;
  m_shared->unread.clear();
  m_shared->readersWake.notify_all();
}

std::shared_ptr<FolderReadAhead::Folder> FolderReadAhead::Top(
    std::unique_ptr<platform::WalkedFolder> top, std::vector<std::string> patterns) {
  auto folder = std::make_shared<Folder>();
  folder->folder = std::move(top);
  folder->patterns = std::make_shared<const std::vector<std::string>>(std::move(patterns));
  const std::lock_guard lock(m_shared->mutex);
  folder->place = m_shared->unread.insert(m_shared->unread.end(), folder);
  return folder;
}

bool FolderReadAhead::ScanFolder(std::optional<FolderScanner>& scanner, platform::Locale& locale,
                                 Folder& folder, std::uint64_t& waits) {
  // Scanned again for other patterns, a folder keeps the subfolders it has made.
  const bool rescan = folder.subfoldersMade;
  std::vector<std::string> names;
  if (rescan) {
    names = std::move(folder.scan.subfolders);
  }
  bool waited = false;
  try {
    if (!scanner) {
      scanner.emplace(locale);
    }
    scanner->Scan(*folder.folder, *folder.patterns, !rescan, folder.scan);
    if (!rescan) {
      MakeSubfolders(folder);
    }
    // The thread's waits are read once per scan: between two scans it waits on nothing but work.
    const std::uint64_t waitsNow = folder.folder->ThreadWaits();
    waited = waitsNow != std::exchange(waits, waitsNow);
  } catch (...) {
    Fail(folder.scan);
    // The folder ends there: the subfolders made before stand.
    std::vector<std::string>& listed = folder.scan.subfolders;
    if (!rescan && listed.size() > folder.subfolders.size()) {
      listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(folder.subfolders.size()),
                   listed.end());
    }
  }
  if (rescan) {
    folder.scan.subfolders = std::move(names);
  }
  return waited;
}

// Each subfolder is made with its place, so that a failure leaves as many of one as of the other.
void FolderReadAhead::MakeSubfolders(Folder& folder) {
  folder.subfolders.clear();
  folder.subfolderPlaces.clear();
  folder.subfolders.reserve(folder.scan.subfolders.size());
  for (const std::string& name : folder.scan.subfolders) {
    auto subfolder = std::make_shared<Folder>();
    subfolder->folder = folder.folder->Subfolder(name);
    subfolder->patterns = folder.patterns;
    folder.subfolderPlaces.push_back(subfolder);
    folder.subfolders.push_back(std::move(subfolder));
  }
}

std::size_t FolderReadAhead::Scanned(Shared& shared, Folder& folder, bool waited,
                                     std::size_t readingOn, std::unique_lock<std::mutex>&) {
  shared.Measure(waited);
  folder.state = Folder::State::Scanned;
  if (&folder == shared.awaited) {
    shared.visitorWake.notify_one();
  }
  const std::size_t added = shared.Replace(folder);
  if (shared.WantedReaders() == 0) {
    return 0;
  }
  const std::size_t room = FoldersAhead - std::min(FoldersAhead, shared.ahead);
  return std::min(
      {shared.idleReaders, added - std::min(added, readingOn), room - std::min(room, readingOn)});
}

void FolderReadAhead::Read(std::shared_ptr<Shared> shared, std::size_t index) {
  std::optional<FolderScanner> scanner;
  std::uint64_t waits = 0;
  std::size_t wake = 0;
  std::unique_lock lock(shared->mutex);
  while (!shared->stopping) {
    std::shared_ptr<Folder> next = shared->Take(index);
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
    lock.unlock();
    shared->WakeReaders(std::exchange(wake, 0));
    const bool waited = ScanFolder(scanner, *shared->locale, *next, waits);
    lock.lock();
    if (shared->stopping) {
      return;
    }
    shared->ahead += 1;
    next->counted = true;
    // This reader goes on with one of the folders it made unread itself.
    wake = Scanned(*shared, *next, waited, 1, lock);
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
      // The patterns changed while it waited: its files are read again, as they are now. Every
      // folder before it is visited, so it comes first.
      folder.patterns = std::make_shared<const std::vector<std::string>>(patterns);
      folder.state = Folder::State::Unread;
      folder.place = shared.unread.insert(shared.unread.begin(), waited);
    }
    if (folder.state == Folder::State::Unread && shared.VisitorScans()) {
      if (*folder.patterns != patterns) {
        folder.patterns = std::make_shared<const std::vector<std::string>>(patterns);
      }
      folder.state = Folder::State::Running;
      shared.Unhurry(folder);
      lock.unlock();
      const bool waitedForSystem = ScanFolder(m_scanner, m_locale, folder, m_waits);
      lock.lock();
      const std::size_t wake = Scanned(shared, folder, waitedForSystem, 0, lock);
      shared.StartReaders(m_shared);
      if (wake > 0) {
        lock.unlock();
        shared.WakeReaders(wake);
        lock.lock();
      }
      continue;
    }
    if (folder.state == Folder::State::Unread && shared.hurried != &folder) {
      shared.Hurry(folder, m_shared);
    }
    shared.awaited = &folder;
    shared.visitorWake.wait_for(lock, WaitSlice);
    shared.awaited = nullptr;
    if (folder.state != Folder::State::Scanned) {
      lock.unlock();
      const bool waitOn = keepWaiting();
      lock.lock();
      if (!waitOn) {
        shared.Unhurry(folder);
        return false;
      }
    }
  }
}

}  // namespace core
