#include "HungRequests.h"

#include <cerrno>
#include <vector>

namespace share_model {

void HungRequests::Hold(fuse_req_t request) {
  int error = 0;
  {
    const std::lock_guard lock(m_mutex);
    if (m_teardownError == 0) {
      m_held.insert(request);
    } else {
      error = m_teardownError;
    }
  }
  if (error != 0) {
    fuse_reply_err(request, error);
    return;
  }
  if (m_answersInterrupts) {
    // Called at once when the request was interrupted already, so it must be held before.
    fuse_req_interrupt_func(request, &HungRequests::Interrupted, this);
  }
}

void HungRequests::TearDown(int error) {
  std::vector<fuse_req_t> held;
  {
    const std::lock_guard lock(m_mutex);
    m_teardownError = error;
    held.assign(m_held.begin(), m_held.end());
    m_held.clear();
  }
  for (fuse_req_t request : held) {
    fuse_reply_err(request, error);
  }
}

int HungRequests::TeardownError() {
  const std::lock_guard lock(m_mutex);
  return m_teardownError;
}

void HungRequests::Interrupted(fuse_req_t request, void* self) {
  // Whoever takes the request out of the set answers it, so it is answered once.
  if (static_cast<HungRequests*>(self)->Take(request)) {
    fuse_reply_err(request, EINTR);
  }
}

bool HungRequests::Take(fuse_req_t request) {
  const std::lock_guard lock(m_mutex);
  return m_held.erase(request) != 0;
}

}  // namespace share_model
