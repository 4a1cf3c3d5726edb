#pragma once

#include <fuse3/fuse_lowlevel.h>

#include <mutex>
#include <unordered_set>

namespace share_model {

// Requests left without an answer, as a server that went away leaves them. The kernel may still
// interrupt one (its caller is being killed) unless interrupts are ignored, as sshfs and rclone
// ignore them: the caller then waits in the kernel, beyond the reach of any signal. The mount's
// teardown answers them all, so that nothing waits on a share that is gone.
class HungRequests {
 public:
  explicit HungRequests(bool answersInterrupts) : m_answersInterrupts(answersInterrupts) {}

  // Keeps the request unanswered, or answers it at once once the share is torn down.
  void Hold(fuse_req_t request);
  // Answers every held request and every later one with the error.
  void TearDown(int error);
  // The error of the teardown; 0 before it.
  int TeardownError();

 private:
  static void Interrupted(fuse_req_t request, void* self);
  bool Take(fuse_req_t request);

  const bool m_answersInterrupts;
  std::mutex m_mutex;
  std::unordered_set<fuse_req_t> m_held;
  int m_teardownError = 0;
};

}  // namespace share_model
