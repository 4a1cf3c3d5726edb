#include "ui/main_window/WorkerChannel.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <algorithm>

namespace ui {

struct WorkerChannel::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  // Null once abandoned: nothing more reaches the window.
  QObject* receiver = nullptr;
  bool lockstep = false;
  std::deque<std::function<void()>> actions;
  bool deliveryPosted = false;
  bool held = false;
  std::uint64_t passesAsked = 0;
  std::uint64_t passesDone = 0;
  core::StopSignal stop;

  // Touched on the window's thread only.
  bool delivering = false;
  bool finished = false;
  QEventLoop* loop = nullptr;
};

WorkerChannel::WorkerChannel(QObject& receiver, bool lockstep)
    : m_shared(std::make_shared<Shared>()) {
  m_shared->receiver = &receiver;
  m_shared->lockstep = lockstep;
}

WorkerChannel::~WorkerChannel() {
  Abandon();
}

void WorkerChannel::PostLocked(const std::shared_ptr<Shared>& shared,
                               std::function<void()> action) {
  if (shared->receiver == nullptr) {
    return;
  }
  shared->actions.push_back(std::move(action));
  if (!shared->deliveryPosted && !shared->held) {
    shared->deliveryPosted = true;
    QMetaObject::invokeMethod(
        shared->receiver, [shared] { Deliver(shared); }, Qt::QueuedConnection);
  }
}

void WorkerChannel::Deliver(const std::shared_ptr<Shared>& shared) {
  {
    const std::lock_guard lock(shared->mutex);
    shared->deliveryPosted = false;
  }
  // An action may run the window's events (a message box): a delivery met there leaves the rest
  // to the one already under way, which keeps the order.
  if (shared->delivering) {
    return;
  }
  shared->delivering = true;
  for (;;) {
    std::function<void()> next;
    {
      const std::lock_guard lock(shared->mutex);
      if (shared->receiver == nullptr || shared->held || shared->actions.empty()) {
        break;
      }
      next = std::move(shared->actions.front());
      shared->actions.pop_front();
    }
    next();
  }
  shared->delivering = false;
}

void WorkerChannel::Sender::Post(std::function<void()> action) const {
  const std::lock_guard lock(m_shared->mutex);
  PostLocked(m_shared, std::move(action));
}

void WorkerChannel::Sender::Pass() const {
  std::unique_lock lock(m_shared->mutex);
  std::uint64_t pass = 0;
  if (m_shared->lockstep) {
    pass = ++m_shared->passesAsked;
    // Done once the window has reached this point and then run the events already pending.
    PostLocked(m_shared, [shared = m_shared, pass] {
      const std::lock_guard reached(shared->mutex);
      if (shared->receiver == nullptr) {
        return;
      }
      QMetaObject::invokeMethod(
          shared->receiver,
          [shared, pass] {
            const std::lock_guard done(shared->mutex);
            shared->passesDone = std::max(shared->passesDone, pass);
            shared->changed.notify_all();
          },
          Qt::QueuedConnection);
    });
  }
  m_shared->changed.wait(lock, [&] {
    return m_shared->stop.Requested() || m_shared->receiver == nullptr ||
           (!m_shared->held && m_shared->passesDone >= pass);
  });
}

void WorkerChannel::Sender::Finish() const {
  Post([shared = m_shared] {
    shared->finished = true;
    if (shared->loop != nullptr) {
      shared->loop->quit();
    }
  });
}

const core::StopSignal& WorkerChannel::Sender::Stop() const {
  return m_shared->stop;
}

void WorkerChannel::RunUntilFinished() {
  if (m_shared->finished) {
    return;
  }
  QEventLoop loop;
  // Whichever way the loop ends, nothing quits it afterwards.
  struct LoopScope {
    Shared& shared;
    ~LoopScope() { shared.loop = nullptr; }
  } scope{*m_shared};
  m_shared->loop = &loop;
  loop.exec();
}

void WorkerChannel::Hold() {
  const std::lock_guard lock(m_shared->mutex);
  m_shared->held = true;
}

void WorkerChannel::Release() {
  const std::lock_guard lock(m_shared->mutex);
  m_shared->held = false;
  m_shared->changed.notify_all();
  if (!m_shared->actions.empty() && !m_shared->deliveryPosted && m_shared->receiver != nullptr) {
    m_shared->deliveryPosted = true;
    QMetaObject::invokeMethod(
        m_shared->receiver, [shared = m_shared] { Deliver(shared); }, Qt::QueuedConnection);
  }
}

void WorkerChannel::RequestStop() {
  const std::lock_guard lock(m_shared->mutex);
  m_shared->stop.Request();
  m_shared->changed.notify_all();
}

void WorkerChannel::Abandon() {
  {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->stop.Request();
    m_shared->receiver = nullptr;
    m_shared->actions.clear();
    m_shared->changed.notify_all();
  }
  m_shared->finished = true;
  if (m_shared->loop != nullptr) {
    m_shared->loop->quit();
  }
}

bool WorkerChannel::Finished() const {
  return m_shared->finished;
}

}  // namespace ui
