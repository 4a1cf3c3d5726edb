#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/StopSignal.h"

class QEventLoop;
class QObject;

namespace ui {

// The way between a worker thread that runs a long operation and the window that shows it. The
// worker posts what the window is to do, in order; the window does it on its own thread, between
// its events, and never waits for the worker. The window can hold the worker at its next pass (a
// question is on screen), stop it, or abandon it: a worker still inside a call that hangs is left
// to it, and whatever it posts afterwards is dropped.
class WorkerChannel {
 public:
  // With `lockstep`, each pass of the worker waits until the window has done what it posted and
  // run its pending events once: a test then acts at a chosen folder or file.
  WorkerChannel(QObject& receiver, bool lockstep);
  // Abandons the worker if it has not finished.
  ~WorkerChannel();
  WorkerChannel(const WorkerChannel&) = delete;
  WorkerChannel& operator=(const WorkerChannel&) = delete;

 private:
  struct Shared;

 public:
  // What the worker holds; copies share the channel, and outlive the window's side.
  class Sender {
   public:
    // Runs `action` on the window's thread, after everything posted before it.
    void Post(std::function<void()> action) const;
    // The worker's moment to wait: while the window holds it, and in lockstep until the window
    // has caught up. Returns at once when stopped.
    void Pass() const;
    // The last post: the window's wait ends once everything before it is done.
    void Finish() const;
    const core::StopSignal& Stop() const;

   private:
    friend class WorkerChannel;
    explicit Sender(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    std::shared_ptr<Shared> m_shared;
  };

  Sender ForWorker() const { return Sender(m_shared); }

  // Runs the window's events until the worker has finished and everything it posted is done, or
  // until the channel is abandoned.
  void RunUntilFinished();
  // The worker waits at its next pass, and what it posts meanwhile waits too.
  void Hold();
  void Release();
  // Stops the worker at its next call and keeps waiting for it to finish.
  void RequestStop();
  // Stops the worker and ends the wait at once; nothing it posts afterwards is done.
  void Abandon();
  bool Finished() const;

 private:
  static void Deliver(const std::shared_ptr<Shared>& shared);
  static void PostLocked(const std::shared_ptr<Shared>& shared, std::function<void()> action);

  std::shared_ptr<Shared> m_shared;
};

}  // namespace ui
