#include "platform/linux/WalkDescriptors.h"

#include <algorithm>

#include "platform/linux/WalkNode.h"

namespace platform::linux_fs {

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

}  // namespace platform::linux_fs
