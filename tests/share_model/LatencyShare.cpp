/*
 * Answers the kernel's FUSE calls out of a source folder, after a delay and with some calls held
 * back. Handlers that need a path start in Begin, which turns the node number into a path relative
 * to m_source or settles the request itself; a handler that gets nothing back must return without
 * replying. Open and Opendir put a descriptor or a listing in file->fh, which Read and Readdir use
 * and Release and Releasedir give back. Handlers run on several threads at once, so state that
 * changes is atomic or locked inside m_nodes and m_hung.
 */
#include "LatencyShare.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

namespace share_model {
namespace {

constexpr double CacheSeconds = 1.0;  // what libfuse's own file systems keep by default
// What libfuse's path-based file systems list as the inode number of every entry when they
// number files themselves (no use_ino).
constexpr ino_t UnknownInode = 0xffffffff;

const char* const KindNames[] = {"lookup",  "forget",  "getattr", "readlink",   "open",   "read",
                                 "release", "opendir", "readdir", "releasedir", "statfs", "unlink"};
// Checks the number of names only: their order must follow CallKind by hand, as CountsText pairs
// them by index.
static_assert(std::size(KindNames) == static_cast<std::size_t>(CallKind::Count));

// The root's path is empty, so "a" in the root gives "a" and not "/a", which the *at calls would
// take as absolute, ignoring m_source.
std::string Child(const std::string& parent, const char* name) {
  return parent.empty() ? std::string(name) : parent + '/' + name;
}

}  // namespace

// m_hung reads m_settings, so m_settings must stay declared before it. The descriptor is borrowed:
// nothing here closes it.
LatencyShare::LatencyShare(int sourceFolder, ShareSettings settings)
    : m_source(sourceFolder),
      m_settings(std::move(settings)),
      m_hung(m_settings.answersInterrupts) {}

const fuse_lowlevel_ops& LatencyShare::Operations() {
  static const fuse_lowlevel_ops operations = [] {
    fuse_lowlevel_ops table{};
    table.lookup = &LatencyShare::Lookup;
    table.forget = &LatencyShare::Forget;
    table.forget_multi = &LatencyShare::ForgetMany;
    table.getattr = &LatencyShare::Getattr;
    table.readlink = &LatencyShare::Readlink;
    table.open = &LatencyShare::Open;
    table.read = &LatencyShare::Read;
    table.release = &LatencyShare::Release;
    table.opendir = &LatencyShare::Opendir;
    table.readdir = &LatencyShare::Readdir;
    table.releasedir = &LatencyShare::Releasedir;
    table.statfs = &LatencyShare::Statfs;
    table.unlink = &LatencyShare::Unlink;
    return table;
  }();
  return operations;
}

std::string LatencyShare::CountsText() const {
  std::ostringstream text;
  for (std::size_t kind = 0; kind < m_counts.size(); ++kind) {
    text << KindNames[kind] << ' ' << m_counts[kind].load() << '\n';
  }
  return text.str();
}

// The session's user data must be the LatencyShare itself, as the cast checks nothing.
LatencyShare& LatencyShare::Of(fuse_req_t request) {
  return *static_cast<LatencyShare*>(fuse_req_userdata(request));
}

void LatencyShare::Count(CallKind kind) {
  m_counts[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

// The path is looked up after the delay, so a node forgotten meanwhile gives ESTALE. An empty path
// is a valid result, the root, so callers must test the optional and not the string.
std::optional<std::string> LatencyShare::Begin(fuse_req_t request, CallKind kind, fuse_ino_t node) {
  Count(kind);
  if (m_settings.delay.count() > 0) {
    std::this_thread::sleep_for(m_settings.delay);
  }
  std::optional<std::string> path = m_nodes.PathOf(node);
  if (!path) {
    fuse_reply_err(request, ESTALE);
    return std::nullopt;
  }
  if (Hangs(*path)) {
    m_hung.Hold(request);
    return std::nullopt;
  }
  return path;
}

bool LatencyShare::Hangs(const std::string& path) const {
  if (m_gone.load()) {
    return true;
  }
  // With "a" hanging, "a" and "a/b" match but "ab" does not, as its next byte is no slash. An
  // empty folder stands for the whole share.
  for (const std::string& folder : m_settings.hangFolders) {
    if (folder.empty() || path == folder ||
        (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/')) {
      return true;
    }
  }
  return false;
}

double LatencyShare::CacheTime() const {
  return m_settings.cacheNothing ? 0.0 : CacheSeconds;
}

// The *at calls refuse an empty path, so the root becomes ".". The pointer is good only as long as
// the string passed in.
const char* LatencyShare::Relative(const std::string& path) const {
  return path.empty() ? "." : path.c_str();
}

int LatencyShare::StatusOf(const std::string& path, struct stat& status) const {
  return fstatat(m_source, Relative(path), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// Begin sees the parent, so a hanging folder can still be looked up from outside it; only calls on
// it or below it hang. The status comes first, so a name that does not exist gets no node.
void LatencyShare::Lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
  LatencyShare& share = Of(request);
  const std::optional<std::string> folder = share.Begin(request, CallKind::Lookup, parent);
  if (!folder) {
    return;
  }
  const std::string path = Child(*folder, name);
  fuse_entry_param entry{};
  if (const int error = share.StatusOf(path, entry.attr); error != 0) {
    fuse_reply_err(request, error);
    return;
  }
  // A number that lasts only for this lookup is of no use to the kernel's caches, which would
  // otherwise hide that it changes.
  if (share.m_settings.renumber) {
    entry.ino = share.m_nodes.RememberAnew(path);
    entry.attr.st_ino = entry.ino;
  } else {
    entry.ino = share.m_nodes.Remember(path);
    entry.attr_timeout = share.CacheTime();
    entry.entry_timeout = share.CacheTime();
  }
  // The kernel does not forget a lookup it was never told of, so a failed reply must take the
  // count back here.
  if (fuse_reply_entry(request, &entry) != 0) {
    share.m_nodes.Forget(entry.ino, 1);
  }
}

// Skips Begin, so a forget neither waits nor hangs. It has no answer, but fuse_reply_none must
// still free the request.
void LatencyShare::Forget(fuse_req_t request, fuse_ino_t node, std::uint64_t lookups) {
  LatencyShare& share = Of(request);
  share.Count(CallKind::Forget);
  share.m_nodes.Forget(node, lookups);
  fuse_reply_none(request);
}

// A batch counts as one call, however many nodes it names.
void LatencyShare::ForgetMany(fuse_req_t request, std::size_t count, fuse_forget_data* nodes) {
  LatencyShare& share = Of(request);
  share.Count(CallKind::Forget);
  for (std::size_t index = 0; index < count; ++index) {
    share.m_nodes.Forget(nodes[index].ino, nodes[index].nlookup);
  }
  fuse_reply_none(request);
}

void LatencyShare::Getattr(fuse_req_t request, fuse_ino_t node, fuse_file_info*) {
  LatencyShare& share = Of(request);
  const std::optional<std::string> path = share.Begin(request, CallKind::Getattr, node);
  if (!path) {
    return;
  }
  struct stat status {};
  if (const int error = share.StatusOf(*path, status); error != 0) {
    fuse_reply_err(request, error);
    return;
  }
  if (share.m_settings.renumber) {
    status.st_ino = node;
    fuse_reply_attr(request, &status, 0);
    return;
  }
  fuse_reply_attr(request, &status, share.CacheTime());
}

void LatencyShare::Readlink(fuse_req_t request, fuse_ino_t node) {
  LatencyShare& share = Of(request);
  const std::optional<std::string> path = share.Begin(request, CallKind::Readlink, node);
  if (!path) {
    return;
  }
  // readlinkat writes no terminator; the extra byte leaves room for one after a target of PATH_MAX
  // bytes.
  char target[PATH_MAX + 1];
  const ssize_t length = readlinkat(share.m_source, share.Relative(*path), target, PATH_MAX);
  if (length < 0) {
    fuse_reply_err(request, errno);
    return;
  }
  target[length] = '\0';
  fuse_reply_readlink(request, target);
}

void LatencyShare::Open(fuse_req_t request, fuse_ino_t node, fuse_file_info* file) {
  LatencyShare& share = Of(request);
  const std::optional<std::string> path = share.Begin(request, CallKind::Open, node);
  if (!path) {
    return;
  }
  // Holds on a writable mount too: that setting allows removals, not changes to contents.
  if ((file->flags & O_ACCMODE) != O_RDONLY) {
    fuse_reply_err(request, EROFS);
    return;
  }
  const int descriptor =
      openat(share.m_source, share.Relative(*path), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    fuse_reply_err(request, errno);
    return;
  }
  file->fh = static_cast<std::uint64_t>(descriptor);
  // Without a delivered reply no Release will follow, so the descriptor is closed here.
  if (fuse_reply_open(request, file) != 0) {
    close(descriptor);
  }
}

// Without Begin there is no hang check either: a file already open stays readable after GoAway.
// pread keeps no shared position, so parallel reads of one descriptor do not disturb each other.
void LatencyShare::Read(fuse_req_t request, fuse_ino_t, std::size_t size, off_t offset,
                        fuse_file_info* file) {
  // Data is not metadata: it comes without the delay.
  Of(request).Count(CallKind::Read);
  std::unique_ptr<char[]> buffer(new char[size]);
  const ssize_t length = pread(static_cast<int>(file->fh), buffer.get(), size, offset);
  if (length < 0) {
    fuse_reply_err(request, errno);
    return;
  }
  fuse_reply_buf(request, buffer.get(), static_cast<std::size_t>(length));
}

void LatencyShare::Release(fuse_req_t request, fuse_ino_t, fuse_file_info* file) {
  LatencyShare& share = Of(request);
  share.Count(CallKind::Release);
  close(static_cast<int>(file->fh));
  fuse_reply_err(request, 0);
}

void LatencyShare::Opendir(fuse_req_t request, fuse_ino_t node, fuse_file_info* file) {
  LatencyShare& share = Of(request);
  const std::optional<std::string> path = share.Begin(request, CallKind::Opendir, node);
  if (!path) {
    return;
  }
  const int descriptor = openat(share.m_source, share.Relative(*path),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* const folder = descriptor < 0 ? nullptr : fdopendir(descriptor);
  if (folder == nullptr) {
    // Saved first, since close may overwrite errno. After a successful fdopendir the descriptor
    // belongs to the stream, and closedir closes it.
    const int error = errno;
    if (descriptor >= 0) {
      close(descriptor);
    }
    fuse_reply_err(request, error);
    return;
  }
  // The whole listing is read at once, so that the offsets the kernel hands back stay valid.
  auto listing = std::make_unique<Listing>();
  while (const dirent* entry = readdir(folder)) {
    listing->entries.push_back(
        {entry->d_name, entry->d_ino, static_cast<mode_t>(DTTOIF(entry->d_type))});
  }
  closedir(folder);
  file->fh = reinterpret_cast<std::uint64_t>(listing.get());
  // Once the reply is delivered the listing belongs to the open handle and Releasedir deletes it;
  // otherwise the unique_ptr frees it here.
  if (fuse_reply_open(request, file) == 0) {
    listing.release();
  }
}

void LatencyShare::Readdir(fuse_req_t request, fuse_ino_t node, std::size_t size, off_t offset,
                           fuse_file_info* file) {
  LatencyShare& share = Of(request);
  if (!share.Begin(request, CallKind::Readdir, node)) {
    return;
  }
  const Listing& listing = *reinterpret_cast<const Listing*>(file->fh);
  std::unique_ptr<char[]> buffer(new char[size]);
  std::size_t used = 0;
  // An offset is the index of the next entry to send: entry 0 carries 1, so after entries 0 to 2
  // the kernel asks from 3. An offset at the end gives an empty reply, which ends the listing.
  for (std::size_t index = static_cast<std::size_t>(offset); index < listing.entries.size();
       ++index) {
    const Listing::Entry& entry = listing.entries[index];
    struct stat status {};
    status.st_ino = share.m_settings.renumber ? UnknownInode : entry.inode;
    status.st_mode = entry.type;
    const std::size_t length =
        fuse_add_direntry(request, buffer.get() + used, size - used, entry.name.c_str(), &status,
                          static_cast<off_t>(index + 1));
    // fuse_add_direntry returns the size an entry needs even when it does not fit, and then writes
    // nothing. That entry opens the next call, and used never exceeds size.
    if (length > size - used) {
      break;
    }
    used += length;
  }
  fuse_reply_buf(request, buffer.get(), used);
}

// Waits by itself instead of through Begin, which could hold the request or refuse its node and so
// leave the listing allocated.
void LatencyShare::Releasedir(fuse_req_t request, fuse_ino_t, fuse_file_info* file) {
  LatencyShare& share = Of(request);
  share.Count(CallKind::Releasedir);
  if (share.m_settings.delay.count() > 0) {
    std::this_thread::sleep_for(share.m_settings.delay);
  }
  delete reinterpret_cast<Listing*>(file->fh);
  fuse_reply_err(request, 0);
}

// The node decides only whether the call hangs; the figures are those of the source's file system.
void LatencyShare::Statfs(fuse_req_t request, fuse_ino_t node) {
  LatencyShare& share = Of(request);
  if (!share.Begin(request, CallKind::Statfs, node)) {
    return;
  }
  struct statvfs status {};
  if (fstatvfs(share.m_source, &status) != 0) {
    fuse_reply_err(request, errno);
    return;
  }
  fuse_reply_statfs(request, &status);
}

void LatencyShare::Unlink(fuse_req_t request, fuse_ino_t parent, const char* name) {
  LatencyShare& share = Of(request);
  const std::optional<std::string> folder = share.Begin(request, CallKind::Unlink, parent);
  if (!folder) {
    return;
  }
  const std::string path = Child(*folder, name);
  if (!share.m_settings.removalsWaitingFile.empty() && !share.m_removalsResumed.load()) {
    // The temporary stream closes at the end of this statement, so the path is in the file before
    // the wait starts.
    std::ofstream(share.m_settings.removalsWaitingFile, std::ios::app) << path << '\n';
    // This thread waits as the server would, its caller held meanwhile; the mount's teardown
    // ends the wait.
    while (!share.m_removalsResumed.load() && share.m_hung.TeardownError() == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Checked even when removals have resumed: after a teardown nothing is deleted.
    if (const int error = share.m_hung.TeardownError(); error != 0) {
      fuse_reply_err(request, error);
      return;
    }
  }
  if (!share.m_settings.writable) {
    fuse_reply_err(request, EROFS);
    return;
  }
  // With flags 0 unlinkat refuses folders. The node keeps its path until the kernel forgets it.
  fuse_reply_err(request, unlinkat(share.m_source, path.c_str(), 0) == 0 ? 0 : errno);
}

}  // namespace share_model
