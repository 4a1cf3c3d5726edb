#pragma once

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// How long a caller waits for a drive that may hang. A network server that answers at all
// answers within a few round trips, well under a second even far away; one silent for longer is
// most likely gone, and NFS and CIFS themselves only give up after a minute.
inline constexpr std::chrono::milliseconds HangingCallWait{1500};

// Makes calls that may go unanswered for good (into a drive whose server went away) on threads of
// their own, and waits for each at most a limit. One rule for every caller: a call still running
// holds its key, and is not made again until it ends (asked meanwhile, it has no answer, at
// once); the answer of a call that ended after its caller stopped waiting is kept for the next
// call under that key. The threads are detached and share with this object only what they own,
// so that it may go while one of them is still caught; the calls must own what they use.
class TimeLimitedCalls {
 public:
  explicit TimeLimitedCalls(std::chrono::milliseconds limit = HangingCallWait);

  // The call's answer under that key: a late one kept since the last call, else the answer of
  // the call made now if it comes within the limit. A call that raised has no answer and is made
  // again next time. Keys must not be shared by calls with answers of different types.
  template <typename Answer>
  std::optional<Answer> Ask(const std::string& key, std::function<Answer()> call) {
    std::optional<std::any> answer =
        AskAny(key, [call = std::move(call)]() -> std::any { return call(); });
    if (!answer) {
      return std::nullopt;
    }
    return std::any_cast<Answer>(std::move(*answer));
  }

  std::chrono::milliseconds Limit() const { return m_limit; }

 private:
  struct Shared;
  std::optional<std::any> AskAny(const std::string& key, std::function<std::any()> call);

  std::chrono::milliseconds m_limit;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace platform
