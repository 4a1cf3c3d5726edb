#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace platform::linux_fs {

// How long a caller waits for a volume that may hang. A network server that answers at all
// answers a statvfs within a few round trips, well under a second even far away; one silent for
// longer is most likely gone, and NFS and CIFS themselves only give up after a minute. The wait
// is paid once per volume and per change of the mount table.
inline constexpr std::chrono::milliseconds HangingVolumeWait{1500};

// Asks the machine questions that may go unanswered for minutes (a network server that stopped
// answering blocks every stat of its mount point) on threads of their own, and waits for each a
// limited time. A question still running holds its key: it is not asked again until it ends, and
// its late answer waits for the next call with that key. The threads are detached and share
// only what they own with this object, so it may go while one of them hangs.
template <typename Answer>
class TimeLimitedProbes {
 public:
  explicit TimeLimitedProbes(std::chrono::milliseconds limit)
      : m_limit(limit), m_shared(std::make_shared<Shared>()) {}

  // The answer to the question under that key: a late one that came since the last call, else
  // the answer of the question asked now if it comes within the limit. Nothing, at once, while
  // an earlier question under that key is still running. The question must own what it uses.
  std::optional<Answer> Ask(const std::string& key, std::function<Answer()> question) {
    std::unique_lock lock(m_shared->mutex);
    if (std::optional<Answer> late = TakeAnswer(key)) {
      return late;
    }
    if (m_shared->running.count(key) != 0) {
      return std::nullopt;
    }
    std::thread([shared = m_shared, key, question = std::move(question)] {
      std::optional<Answer> answer;
      try {
        answer = question();
      } catch (...) {
        // A question that failed is asked again at the next call.
      }
      const std::lock_guard ending(shared->mutex);
      shared->running.erase(key);
      if (answer) {
        shared->answers.insert_or_assign(key, std::move(*answer));
      }
      shared->ended.notify_all();
    }).detach();
    m_shared->running.insert(key);
    m_shared->ended.wait_for(lock, m_limit, [&] { return m_shared->running.count(key) == 0; });
    return TakeAnswer(key);
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    std::set<std::string> running;
    std::map<std::string, Answer> answers;  // answers not yet taken
  };

  // Called with the mutex held.
  std::optional<Answer> TakeAnswer(const std::string& key) {
    const auto found = m_shared->answers.find(key);
    if (found == m_shared->answers.end()) {
      return std::nullopt;
    }
    Answer answer = std::move(found->second);
    m_shared->answers.erase(found);
    return answer;
  }

  std::chrono::milliseconds m_limit;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace platform::linux_fs
