/*
 * Runs each call on a detached thread and waits for its answer up to the limit. AskAny takes a
 * late answer if there is one, else marks the key as running and starts the thread; the thread
 * clears the key, stores its answer and wakes the waiters. Both sides meet only in Shared, under
 * its mutex.
 */
#include "platform/TimeLimitedCalls.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

struct TimeLimitedCalls::Shared {
  std::mutex mutex;
  std::condition_variable ended;
  std::set<std::string> running;
  std::map<std::string, std::any> answers;  // late answers not yet taken

  // With the mutex held.
  std::optional<std::any> Take(const std::string& key) {
    const auto found = answers.find(key);
    if (found == answers.end()) {
      return std::nullopt;
    }
    std::any answer = std::move(found->second);
    answers.erase(found);
    return answer;
  }
};

TimeLimitedCalls::TimeLimitedCalls(std::chrono::milliseconds limit)
    : m_limit(limit), m_shared(std::make_shared<Shared>()) {}

std::optional<std::any> TimeLimitedCalls::AskAny(const std::string& key,
                                                 std::function<std::any()> call) {
  // Held until the wait releases it, so even a call that ends at once cannot report before its
  // caller waits.
  std::unique_lock lock(m_shared->mutex);
  if (std::optional<std::any> late = m_shared->Take(key)) {
    return late;
  }
  if (!m_shared->running.insert(key).second) {
    return std::nullopt;
  }
  try {
    std::thread([shared = m_shared, key, call = std::move(call)] {
      std::optional<std::any> answer;
      try {
        answer = call();
      } catch (...) {
        // No answer: the call is made again next time.
      }
      const std::lock_guard ending(shared->mutex);
      // The key is cleared and the answer stored under one lock, so nobody sees the call ended
      // with its answer still to come.
      shared->running.erase(key);
      if (answer) {
        shared->answers.insert_or_assign(key, std::move(*answer));
      }
      shared->ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: no answer this time.
    m_shared->running.erase(key);
    return std::nullopt;
  }
  // The condition serves all keys, so each waiter checks its own. After a timeout the key stays in
  // the running set and Take finds nothing.
  m_shared->ended.wait_for(lock, m_limit, [&] { return m_shared->running.count(key) == 0; });
  return m_shared->Take(key);
}

}  // namespace platform
