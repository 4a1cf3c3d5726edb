#include "platform/linux/WalkDescriptors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/linux/WalkNode.h"

namespace platform::linux_fs {
namespace {

// A descriptor freed by another part of the process is not announced: the walk looks again at
// least this often while it waits for its own.
constexpr auto ChangeWait = std::chrono::milliseconds(20);

}  // namespace

bool OutOfDescriptors(int error) {
  return error == EMFILE || error == ENFILE;
}

WalkDescriptors::WalkDescriptors(std::size_t openFileLimit) {
  const std::size_t share = openFileLimit / 2;
  // A reader holds at most three descriptors at once: the folder it lists, its parent's (kept
  // open while it lists even when the parent lets go of it) and one on the way when a folder is
  // opened again.
  m_readers = std::clamp<std::size_t>(share / 6, 1, 16);
  m_bound = std::max<std::size_t>(2, share > 3 * m_readers + 1 ? share - 3 * m_readers - 1 : 0);
}

void WalkDescriptors::Hold(WalkNode& node, SharedFd fd) {
  node.m_fd = std::move(fd);
  Touch(node);
  while (m_held.size() > m_bound) {
    WalkNode* oldest = m_held.front();
    m_held.pop_front();
    oldest->m_held = false;
    oldest->m_fd.Reset();
  }
  // One more to let go of for a listing that waits.
  Announce();
}

void WalkDescriptors::Touch(WalkNode& node) {
  if (node.m_held) {
    m_held.splice(m_held.end(), m_held, node.m_heldAt);
    return;
  }
  node.m_heldAt = m_held.insert(m_held.end(), &node);
  node.m_held = true;
}

void WalkDescriptors::Forget(WalkNode& node) {
  if (node.m_held) {
    m_held.erase(node.m_heldAt);
    node.m_held = false;
  }
}

bool WalkDescriptors::LetGoOfOne() {
  SharedFd released;  // closed, if nothing else uses it, once the mutex is let go
  const std::lock_guard lock(m_mutex);
  if (m_held.empty()) {
    return false;
  }
  WalkNode* oldest = m_held.front();
  m_held.pop_front();
  oldest->m_held = false;
  released = std::move(oldest->m_fd);
  m_bound = std::max<std::size_t>(1, m_held.size());
  return true;
}

bool WalkDescriptors::AwaitRoom() {
  std::unique_lock lock(m_changeMutex);
  if (m_open.load() == 0 && m_opening.load() == 0) {
    return false;
  }
  const std::uint64_t changes = m_changes.load();
  m_waiting.store(true);
  m_changed.wait_for(lock, ChangeWait, [&] { return m_changes.load() != changes; });
  m_waiting.store(false);
  return true;
}

void WalkDescriptors::Closed() {
  m_open.fetch_sub(1);
  Announce();
}

void WalkDescriptors::Announce() {
  m_changes.fetch_add(1);
  if (m_waiting.load()) {
    const std::lock_guard lock(m_changeMutex);
    m_changed.notify_all();
  }
}

}  // namespace platform::linux_fs
