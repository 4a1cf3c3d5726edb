#pragma once

#include <cstddef>
#include <list>
#include <mutex>

#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {

class WalkNode;

// The descriptors the folders of one walk hold, so that a subfolder opens relative to its parent.
// They are bounded: past the bound, the folder used least recently lets go of its descriptor and
// is opened again, from its nearest folder that still holds one, when it is needed.
class WalkDescriptors {
 public:
  // The process's limit on open files, shared out: half of it for the walk (the rest is for what
  // else is open), and of that half, room for what each reader opens while it works.
  explicit WalkDescriptors(std::size_t openFileLimit);

  std::size_t Readers() const { return m_readers; }
  std::mutex& Mutex() { return m_mutex; }

  // With Mutex held.
  void Hold(WalkNode& node, SharedFd fd);
  void Touch(WalkNode& node);
  void Forget(WalkNode& node);

 private:
  std::mutex m_mutex;
  std::list<WalkNode*> m_held;  // least recently used first
  std::size_t m_bound = 0;
  std::size_t m_readers = 1;
};

}  // namespace platform::linux_fs
