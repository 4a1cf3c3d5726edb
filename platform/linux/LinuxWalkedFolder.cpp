#include "platform/linux/LinuxWalkedFolder.h"

#include <algorithm>
#include <thread>

#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {

std::unique_ptr<WalkedFolder> LinuxWalkedFolder::Subfolder(const std::string& name) {
  // A name that cannot be mapped back names no folder: its listing fails.
  std::optional<std::string> unixName =
      IsPlainName(name) ? std::optional<std::string>(name) : DosNameToUnix(name);
  return std::make_unique<LinuxWalkedFolder>(
      m_node->Child(unixName ? std::move(*unixName) : std::string()));
}

// A server's round trips overlap as many as there are readers. A disk serves a few requests at once
// about as fast as many, and many readers far apart in the tree only make it seek and compete for
// the processors.
std::size_t LinuxWalkedFolder::ParallelListings() const {
  const std::size_t readers = m_node->Setting().descriptors.Readers();
  if (MayHang()) {
    return readers;
  }
  const std::size_t diskReaders =
      std::clamp<std::size_t>(2 * std::thread::hardware_concurrency(), 4, 16);
  return std::min(readers, diskReaders);
}

}  // namespace platform::linux_fs
