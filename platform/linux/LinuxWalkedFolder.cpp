#include "platform/linux/LinuxWalkedFolder.h"

#include <sys/resource.h>

#include "platform/linux/NameMapping.h"

namespace platform::linux_fs {

std::unique_ptr<WalkedFolder> LinuxWalkedFolder::Subfolder(const std::string& name) {
  // A name that cannot be mapped back names no folder: its listing fails.
  std::optional<std::string> unixName =
      IsPlainName(name) ? std::optional<std::string>(name) : DosNameToUnix(name);
  return std::make_unique<LinuxWalkedFolder>(
      m_node->Child(unixName ? std::move(*unixName) : std::string()));
}

// A thread that blocks in a call gives up the processor of its own accord; one that is merely
// pre-empted by a busy machine does not.
std::uint64_t LinuxWalkedFolder::ThreadWaits() const {
  struct rusage usage {};
  return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? static_cast<std::uint64_t>(usage.ru_nvcsw) : 0;
}

}  // namespace platform::linux_fs
