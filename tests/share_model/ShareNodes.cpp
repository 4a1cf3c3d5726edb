/*
 * Maps node numbers to paths and back under one mutex, counting the lookups the kernel holds. Both
 * maps change together, and numbers come from a rising counter, so a forgotten one is not handed
 * out again.
 */
#include "ShareNodes.h"

#include <algorithm>

namespace share_model {

ShareNodes::ShareNodes() {
  m_byNode.emplace(FUSE_ROOT_ID, Node{"", 1});
  m_byPath.emplace("", FUSE_ROOT_ID);
}

fuse_ino_t ShareNodes::Remember(const std::string& path) {
  const std::lock_guard lock(m_mutex);
  auto known = m_byPath.find(path);
  if (known == m_byPath.end()) {
    known = m_byPath.emplace(path, m_next++).first;
    m_byNode.emplace(known->second, Node{path, 0});
  }
  m_byNode[known->second].lookups += 1;
  return known->second;
}

fuse_ino_t ShareNodes::RememberAnew(const std::string& path) {
  const std::lock_guard lock(m_mutex);
  const fuse_ino_t node = m_next++;
  m_byNode.emplace(node, Node{path, 1});
  m_byPath[path] = node;
  return node;
}

std::optional<std::string> ShareNodes::PathOf(fuse_ino_t node) const {
  const std::lock_guard lock(m_mutex);
  const auto known = m_byNode.find(node);
  if (known == m_byNode.end()) {
    return std::nullopt;
  }
  return known->second.path;
}

void ShareNodes::Forget(fuse_ino_t node, std::uint64_t lookups) {
  const std::lock_guard lock(m_mutex);
  const auto known = m_byNode.find(node);
  if (known == m_byNode.end() || node == FUSE_ROOT_ID) {
    return;
  }
  // Capped, as the unsigned count would wrap if more lookups were forgotten than held.
  known->second.lookups -= std::min(lookups, known->second.lookups);
  if (known->second.lookups == 0) {
    const auto byPath = m_byPath.find(known->second.path);
    // RememberAnew may have moved the path to a newer node: if "a" was 2 and is now 3, forgetting
    // 2 must leave the entry for 3.
    if (byPath != m_byPath.end() && byPath->second == node) {
      m_byPath.erase(byPath);
    }
    m_byNode.erase(known);
  }
}

}  // namespace share_model
