#pragma once

#include <fuse3/fuse_lowlevel.h>

#include <sys/stat.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HungRequests.h"
#include "ShareNodes.h"

namespace share_model {

enum class CallKind {
  Lookup,
  Forget,
  Getattr,
  Readlink,
  Open,
  Read,
  Release,
  Opendir,
  Readdir,
  Releasedir,
  Statfs,
  Unlink,
  Count
};

struct ShareSettings {
  std::chrono::microseconds delay{0};
  // Folders, relative to the source, whose listings and lookups never answer.
  std::vector<std::string> hangFolders;
  // As sshfs numbers files: a new inode number at every lookup, none in listings.
  bool renumber = false;
  // Files may be deleted.
  bool writable = false;
  // The kernel keeps no name or attribute it was given: every lookup and status reaches the
  // server, as on sshfs mounted with cache=no.
  bool cacheNothing = false;
  // When set, removals wait until the server comes back (ResumeRemovals), as a server that goes
  // away as the first file is deleted, and each one that waits appends its path to this file.
  std::string removalsWaitingFile;
  // Whether a call left without an answer is answered when its caller is interrupted.
  bool answersInterrupts = true;
};

// A view of a folder that answers every metadata call after a fixed delay, as a share over a
// network does, and leaves the calls inside the hanging folders without an answer. Its files can
// be read and, on a mount that is not read-only, removed; nothing else changes them.
class LatencyShare {
 public:
  LatencyShare(int sourceFolder, ShareSettings settings);

  static const fuse_lowlevel_ops& Operations();

  HungRequests& Hung() { return m_hung; }
  // From now on every call that --hang could hold is held, wherever it goes: a server that went
  // away in the middle of a walk. Safe to call from a signal handler.
  void GoAway() { m_gone.store(true); }
  // The removals waiting, and every later one, go ahead. Safe in a signal handler.
  void ResumeRemovals() { m_removalsResumed.store(true); }
  // "kind count" lines, one per kind of call.
  std::string CountsText() const;

 private:
  struct Listing {
    struct Entry {
      std::string name;
      ino_t inode;
      mode_t type;
    };
    std::vector<Entry> entries;
  };

  static LatencyShare& Of(fuse_req_t request);
  static void Lookup(fuse_req_t request, fuse_ino_t parent, const char* name);
  static void Forget(fuse_req_t request, fuse_ino_t node, std::uint64_t lookups);
  static void ForgetMany(fuse_req_t request, std::size_t count, fuse_forget_data* nodes);
  static void Getattr(fuse_req_t request, fuse_ino_t node, fuse_file_info* file);
  static void Readlink(fuse_req_t request, fuse_ino_t node);
  static void Open(fuse_req_t request, fuse_ino_t node, fuse_file_info* file);
  static void Read(fuse_req_t request, fuse_ino_t node, std::size_t size, off_t offset,
                   fuse_file_info* file);
  static void Release(fuse_req_t request, fuse_ino_t node, fuse_file_info* file);
  static void Opendir(fuse_req_t request, fuse_ino_t node, fuse_file_info* file);
  static void Readdir(fuse_req_t request, fuse_ino_t node, std::size_t size, off_t offset,
                      fuse_file_info* file);
  static void Releasedir(fuse_req_t request, fuse_ino_t node, fuse_file_info* file);
  static void Statfs(fuse_req_t request, fuse_ino_t node);
  static void Unlink(fuse_req_t request, fuse_ino_t parent, const char* name);

  // Counts the call, waits the delay and gives the node's path; nothing when the request was
  // answered (an unknown node) or is held (a hanging folder).
  std::optional<std::string> Begin(fuse_req_t request, CallKind kind, fuse_ino_t node);
  void Count(CallKind kind);
  bool Hangs(const std::string& path) const;
  double CacheTime() const;
  int StatusOf(const std::string& path, struct stat& status) const;
  const char* Relative(const std::string& path) const;

  int m_source;
  ShareSettings m_settings;
  ShareNodes m_nodes;
  HungRequests m_hung;
  std::atomic<bool> m_gone{false};
  std::atomic<bool> m_removalsResumed{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(CallKind::Count)> m_counts{};
};

}  // namespace share_model
