#pragma once

#include <atomic>
#include <memory>

namespace core {

// Asks a running search or deletion to end. Whoever runs the pass requests the stop, from any
// thread (the window's thread while the pass runs on a worker, the CLI when Ctrl+C came); the pass
// reads it between its calls to the file system and ends at the next one. Copies share one signal,
// so that a worker and the window that abandoned it can hold it each; once requested, a stop stays
// requested: each pass gets a signal of its own.
class StopSignal {
 public:
  void Request() { m_requested->store(true, std::memory_order_relaxed); }
  bool Requested() const { return m_requested->load(std::memory_order_relaxed); }

 private:
  std::shared_ptr<std::atomic<bool>> m_requested = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace core
