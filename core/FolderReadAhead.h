#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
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

// The folders of a walk, scanned ahead of the one that visits them in order. The visitor alone
// keeps the schedule: the folders it has not visited in the order it comes to them, and which of
// them are asked for. Readers take what it asks for from a queue and hand back the scans: many at
// once while calls wait (a share, a cold disk), none while listings come from memory: then the
// visitor scans each folder itself, as extra threads would only compete for the processor. On a
// drive that may hang the visitor never calls the file system itself, so that it can always give
// up waiting; a reader caught in a call that never returns is abandoned, its late answer dropped.
class FolderReadAhead {
 public:
  struct Folder {
    FolderScan scan;
    // One per subfolder of the scan, in its order, once scanned.
    std::vector<std::shared_ptr<Folder>> subfolders;

   private:
    friend class FolderReadAhead;
    // Gone: asked for, then left by the walk; its scan is dropped.
    enum class State { Waiting, Asked, Scanned, Gone } state = State::Waiting;
    std::shared_ptr<platform::WalkedFolder> folder;
    std::shared_ptr<const std::vector<std::string>> patterns;  // of its last scan
    std::list<std::shared_ptr<Folder>>::iterator place;        // among the unvisited
    bool filesOnly = false;  // scanned again for other patterns: its subfolders stand
    bool waited = false;     // its last scan waited for the system
  };

  FolderReadAhead(platform::Locale& locale, const platform::WalkedFolder& top);
  ~FolderReadAhead();

  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  std::shared_ptr<Folder> Top(std::unique_ptr<platform::WalkedFolder> top,
                              std::vector<std::string> patterns);

  // Waits until the folder is scanned with these patterns (scanning its files again if it was
  // scanned with others), asking `keepWaiting` now and then while it waits; false when that said
  // no. Folders are awaited in the walk's order: those before it not awaited never will be.
  bool Await(const std::shared_ptr<Folder>& folder, const std::vector<std::string>& patterns,
             const std::function<bool()>& keepWaiting);

 private:
  struct Queue;
  static void Read(std::shared_ptr<Queue> queue, bool mayHang);
  // The calls to the system. Whatever fails becomes the folder's error: a reader runs on a
  // thread that nothing waits for, and no error may leave it.
  static void Scan(std::optional<FolderScanner>& scanner, platform::Locale& locale,
                   Folder& folder) noexcept;

  std::size_t WantedReaders() const;
  void StartReaders();
  void DropBefore(const Folder& folder);
  void Schedule(bool awaiting);
  void Scanned(Folder& folder) noexcept;

  platform::Locale& m_locale;
  LocaleLoan m_readersLocale;
  std::shared_ptr<Queue> m_queue;
  std::size_t m_maximumReaders;
  const bool m_mayHang;
  std::optional<FolderScanner> m_scanner;
  std::shared_ptr<const std::vector<std::string>> m_patterns;
  // Every folder known and not yet visited, in the order the visitor comes to them.
  std::list<std::shared_ptr<Folder>> m_unvisited;
  std::size_t m_asked = 0;  // in the queue or with a reader, gone or not
  std::size_t m_readers = 0;
  double m_waitingShare = 0;  // of recent scans
};

}  // namespace core
