#include "platform/linux/WalkNode.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "platform/linux/LinuxFolderEnumeration.h"

namespace platform::linux_fs {
namespace {

constexpr int ListOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int PassOpenFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

WalkNode::WalkNode(std::shared_ptr<WalkSetting> setting, std::shared_ptr<WalkNode> parent,
                   std::string unixName, std::string unixPath)
    : m_setting(std::move(setting)),
      m_parent(std::move(parent)),
      m_unixName(std::move(unixName)),
      m_unixPath(std::move(unixPath)) {}

WalkNode::~WalkNode() {
  {
    const std::lock_guard lock(m_setting->descriptors.Mutex());
    m_setting->descriptors.Forget(*this);
  }
  // A chain thousands of folders deep is let go one folder at a time, not by recursion.
  std::shared_ptr<WalkNode> parent = std::move(m_parent);
  while (parent && parent.use_count() == 1) {
    parent = std::move(parent->m_parent);
  }
}

std::shared_ptr<WalkNode> WalkNode::Top(std::shared_ptr<WalkSetting> setting, SharedFd anchor,
                                        std::string unixPath) {
  const bool towardsMounts = setting->towardsMounts.count(unixPath) != 0;
  auto top = std::make_shared<WalkNode>(std::move(setting), nullptr, std::string(),
                                        towardsMounts ? std::move(unixPath) : std::string());
  top->m_fd = std::move(anchor);
  return top;
}

std::shared_ptr<WalkNode> WalkNode::Child(std::string unixName) {
  std::string unixPath;
  if (!m_unixPath.empty()) {
    unixPath = m_unixPath;
    if (unixPath.back() != '/') {
      unixPath += '/';
    }
    unixPath += unixName;
    if (m_setting->towardsMounts.count(unixPath) == 0) {
      unixPath.clear();
    }
  }
  return std::make_shared<WalkNode>(m_setting, shared_from_this(), std::move(unixName),
                                    std::move(unixPath));
}

std::string WalkNode::PathForTrashFolders() const {
  if (!m_unixPath.empty()) {
    return m_unixPath;
  }
  // Any home's .local/share holds a trash; its path is not kept, its names tell it.
  if (m_unixName == "share" && m_parent && m_parent->m_unixName == ".local") {
    return "/.local/share";
  }
  return {};
}

SharedFd WalkNode::OpenForListing(int& error) {
  const WalkDescriptors::Opening opening(m_setting->descriptors);
  error = 0;
  const SharedFd parent = m_parent ? m_parent->Descriptor(error) : Descriptor(error);
  if (!parent.IsValid()) {
    return SharedFd();
  }
  UniqueFd fd;
  do {
    fd = UniqueFd(::openat(parent.Get(), m_parent ? m_unixName.c_str() : ".", ListOpenFlags));
    error = fd.IsValid() ? 0 : errno;
  } while (!fd.IsValid() && OutOfDescriptors(error) && m_setting->descriptors.LetGoOfOne());
  return Share(std::move(fd));
}

SharedFd WalkNode::Share(UniqueFd fd) {
  SharedFd shared(std::move(fd), [setting = m_setting] { setting->descriptors.Closed(); });
  if (shared.IsValid()) {
    m_setting->descriptors.Opened();
  }
  return shared;
}

SharedFd WalkNode::Descriptor(int& error) {
  {
    const std::lock_guard lock(m_setting->descriptors.Mutex());
    if (m_fd.IsValid()) {
      if (m_parent) {
        m_setting->descriptors.Touch(*this);
      }
      return m_fd;
    }
  }
  return Reopen(error);
}

// From the nearest folder above that still holds a descriptor, down one name at a time, each
// folder checked to be the one first opened under its name.
SharedFd WalkNode::Reopen(int& error) {
  std::vector<WalkNode*> path;
  SharedFd from;
  {
    const std::lock_guard lock(m_setting->descriptors.Mutex());
    for (WalkNode* node = this; node != nullptr; node = node->m_parent.get()) {
      if (node->m_fd.IsValid()) {
        from = node->m_fd;
        break;
      }
      if (!node->m_identified) {
        return SharedFd();
      }
      path.push_back(node);
    }
  }
  if (!from.IsValid()) {
    return SharedFd();
  }
  for (auto node = path.rbegin(); node != path.rend(); ++node) {
    // Out of descriptors, a held one is let go of and the name tried again; with none held, the
    // caller waits with nothing open.
    UniqueFd next;
    do {
      next = UniqueFd(::openat(from.Get(), (*node)->m_unixName.c_str(), PassOpenFlags));
      error = next.IsValid() ? 0 : errno;
    } while (!next.IsValid() && OutOfDescriptors(error) && m_setting->descriptors.LetGoOfOne());
    if (!next.IsValid()) {
      return SharedFd();
    }
    struct stat status;
    if (::fstat(next.Get(), &status) != 0 || status.st_dev != (*node)->m_device ||
        status.st_ino != (*node)->m_inode) {
      return SharedFd();
    }
    from = Share(std::move(next));
  }
  const std::lock_guard lock(m_setting->descriptors.Mutex());
  m_setting->descriptors.Hold(*this, from);
  return from;
}

// Out of descriptors, the listing starts again from its parent, one listing at a time, and waits
// for room holding none: two listings that each held their parent's could wait for each other.
std::unique_ptr<FolderEnumeration> WalkNode::List() {
  int error = 0;
  SharedFd listed = OpenForListing(error);
  if (!listed.IsValid() && OutOfDescriptors(error)) {
    WalkDescriptors& descriptors = m_setting->descriptors;
    const std::lock_guard shortage(descriptors.Shortage());
    do {
      listed = OpenForListing(error);
    } while (!listed.IsValid() && OutOfDescriptors(error) && descriptors.AwaitRoom());
  }
  struct stat status {};
  if (listed.IsValid() && ::fstat(listed.Get(), &status) != 0) {
    error = errno;
    listed.Reset();
  }
  m_listingError = error;
  if (!listed.IsValid()) {
    return nullptr;
  }
  if (m_parent) {
    const std::lock_guard lock(m_setting->descriptors.Mutex());
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_identified = true;
    m_setting->descriptors.Hold(*this, listed);
  }
  const std::unordered_set<std::string>* mounted = nullptr;
  if (!m_unixPath.empty()) {
    const auto names = m_setting->mountedNames.find(m_unixPath);
    mounted = names == m_setting->mountedNames.end() ? nullptr : &names->second;
  }
  return std::make_unique<LinuxFolderEnumeration>(
      std::move(listed),
      TrashFolderNames(PathForTrashFolders(), m_setting->topDirectory, m_setting->homeTrash,
                       m_setting->networkDrive),
      m_setting->store, m_setting->numbering, mounted, static_cast<std::uint64_t>(status.st_size));
}

}  // namespace platform::linux_fs
