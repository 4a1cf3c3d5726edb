#pragma once

#include <fuse3/fuse_lowlevel.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace share_model {

// The kernel's node numbers and the paths, relative to the shared folder, they stand for. The
// root is node 1 with the empty path; a node lives while the kernel holds a lookup of it.
class ShareNodes {
 public:
  ShareNodes();

  // Counts one lookup of the path and gives its node.
  fuse_ino_t Remember(const std::string& path);
  // Gives the path a node of its own for this lookup alone, as sshfs does once the kernel has
  // forgotten the last one.
  fuse_ino_t RememberAnew(const std::string& path);
  std::optional<std::string> PathOf(fuse_ino_t node) const;
  void Forget(fuse_ino_t node, std::uint64_t lookups);

 private:
  struct Node {
    std::string path;
    std::uint64_t lookups = 0;
  };

  mutable std::mutex m_mutex;
  std::unordered_map<fuse_ino_t, Node> m_byNode;
  std::unordered_map<std::string, fuse_ino_t> m_byPath;
  fuse_ino_t m_next = FUSE_ROOT_ID + 1;
};

}  // namespace share_model
