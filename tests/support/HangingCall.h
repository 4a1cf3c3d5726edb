#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

namespace test_support {

// A call that does not return until the test lets it, as a stat of the mount point of a network
// server that stopped answering. Copies share one gate, so a probe may carry one onto the thread
// that runs it.
class HangingCall {
 public:
  HangingCall();

  // Counts the call, then waits for Release.
  void Hang() const;
  int Calls() const;
  // Waits until at least one call began.
  void AwaitCall() const;
  // Lets every waiting and future call return.
  void Release() const;
  // Waits until no copy but this one is left: whatever carried one has finished with it.
  void AwaitOnlyCopy() const;

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    bool released = false;
  };

  std::shared_ptr<Gate> m_gate;
};

}  // namespace test_support
