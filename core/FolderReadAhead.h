#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/FolderScanner.h"
#include "core/LocaleLoan.h"

namespace platform {
class Locale;
class WalkedFolder;
}  // namespace platform

namespace core {

// The folders of a walk, scanned ahead of the one that visits them in order. Readers always take
// the unread folder the visitor will come to first, many at once while calls wait (a share, a
// cold disk), none while listings come from memory: then the visitor scans each folder itself, as
// extra threads would only compete for the processor. Which of the two is decided by how long
// the scans wait for the system, measured as they go. On a drive that may hang the visitor never
// calls the file system itself, so that it can always give up waiting; a reader caught in a call
// that never returns is abandoned, and its late answer dropped.
class FolderReadAhead {
 public:
  struct Folder {
    std::shared_ptr<platform::WalkedFolder> folder;
    std::shared_ptr<const std::vector<std::string>> patterns;
    FolderScan scan;
    // One per subfolder of the scan, in its order, once scanned.
    std::vector<std::shared_ptr<Folder>> subfolders;

   private:
    friend class FolderReadAhead;
    enum class State { Unread, Running, Scanned, Visited } state = State::Unread;
    // Its place among the unread folders, while it is Unread or Running.
    std::list<std::shared_ptr<Folder>>::iterator place;
    // The places its subfolders take among the unread folders once it is scanned, made with them
    // and outside the lock.
    std::list<std::shared_ptr<Folder>> subfolderPlaces;
    bool counted = false;         // scanned by a reader, counted among the folders ahead
    bool subfoldersMade = false;  // a scan again, for other patterns, lists only its files
  };

  FolderReadAhead(platform::Locale& locale, const platform::WalkedFolder& top);
  ~FolderReadAhead();

  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  std::shared_ptr<Folder> Top(std::unique_ptr<platform::WalkedFolder> top,
                              std::vector<std::string> patterns);

  // Waits until the folder is scanned with these patterns (scanning its files again if it was
  // scanned with others), asking `keepWaiting` now and then while it waits; false when that said
  // no.
  bool Await(const std::shared_ptr<Folder>& folder, const std::vector<std::string>& patterns,
             const std::function<bool()>& keepWaiting);

 private:
  struct Shared;
  static void Read(std::shared_ptr<Shared> shared, std::size_t index);
  // Without the lock: the calls to the system. Returns whether the scan had to wait for it. The
  // scanner is made at the first folder. Whatever fails becomes the folder's error: a reader
  // runs on a thread that nothing waits for, and no error may leave it.
  static bool ScanFolder(std::optional<FolderScanner>& scanner, platform::Locale& locale,
                         Folder& folder, std::uint64_t& waits);
  static void MakeSubfolders(Folder& folder);
  // Returns how many idle readers there is work for besides the `readingOn` caller, to be woken
  // once the lock is let go: a reader woken while it is held would only wait again, for the lock.
  static std::size_t Scanned(Shared& shared, Folder& folder, bool waited, std::size_t readingOn,
                             std::unique_lock<std::mutex>& lock);

  platform::Locale& m_locale;
  LocaleLoan m_readersLocale;
  std::shared_ptr<Shared> m_shared;
  std::optional<FolderScanner> m_scanner;
  std::uint64_t m_waits = 0;  // the visitor's, as of its last scan
};

}  // namespace core
