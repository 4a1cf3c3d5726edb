#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {

class WalkNode;

// The descriptors the folders of one walk hold, so that a subfolder opens relative to its parent.
// They are bounded: past the bound, the folder used least recently lets go of its descriptor and
// is opened again, from its nearest folder that still holds one, when it is needed.
//
// The bound is a guess: the rest of the process may take more descriptors than it leaves. When
// the process has none left, a listing lets go of those the walk holds, and the walk keeps fewer
// from then on. When it holds none, one listing at a time tries again, holding nothing while it
// waits for the walk's other descriptors to close: a folder is given up only when the walk has
// none open and the process still has none to give.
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

  // Without Mutex held. The descriptor the folder least recently used holds is let go of, and one
  // fewer is held from then on; false when none is held.
  bool LetGoOfOne();

  // A listing opening descriptors, for its life: one the system has just given is counted as
  // open only a moment later.
  class Opening {
   public:
    explicit Opening(WalkDescriptors& descriptors) : m_descriptors(descriptors) {
      m_descriptors.m_opening.fetch_add(1);
    }
    ~Opening() { m_descriptors.m_opening.fetch_sub(1); }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

   private:
    WalkDescriptors& m_descriptors;
  };
  // Held by the one listing that tries again while the process has no descriptor to give.
  std::mutex& Shortage() { return m_shortage; }
  // With Shortage held, and none of the caller's descriptors open: waits a while for a descriptor
  // of the walk to close, or to be held and so become one to let go of. False when there is none
  // to wait for: the walk has none open and no other listing is opening one.
  bool AwaitRoom();

  // Every descriptor of the walk, held or in use, is counted from its opening to its closing.
  void Opened() { m_open.fetch_add(1); }
  void Closed();

 private:
  // Wakes the listings that wait for room.
  void Announce();

  std::mutex m_mutex;
  std::list<WalkNode*> m_held;  // least recently used first
  std::size_t m_bound = 0;
  std::size_t m_readers = 1;

  std::atomic<std::size_t> m_open{0};
  std::atomic<std::size_t> m_opening{0};
  std::atomic<std::uint64_t> m_changes{0};  // descriptors closed or held so far
  std::atomic<bool> m_waiting{false};
  std::mutex m_shortage;
  std::mutex m_changeMutex;
  std::condition_variable m_changed;
};

// True for the errors of a system that has no descriptor to give, to the process or at all.
bool OutOfDescriptors(int error);

}  // namespace platform::linux_fs
