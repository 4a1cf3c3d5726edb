#include "platform/linux/qt/MountTableNotifier.h"

#include <fcntl.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {
namespace {

// Long enough to gather the mounts of one device (several partitions) into one report.
constexpr int SettleMilliseconds = 200;
// How often the table is read again while a volume that may hang has not answered, so that its
// drive appears soon after its server comes back.
constexpr int RetryMilliseconds = 2000;

}  // namespace

struct MountTableNotifier::Watch {
  UniqueFd mountTable;  // declared first, so closed after the notifier that watches it is gone
  std::unique_ptr<QSocketNotifier> notifier;
  QTimer settle;
  QTimer retry;
};

MountTableNotifier::MountTableNotifier(DriveTable& table, const std::string& mountInfoPath)
    : m_table(table), m_reportedDrives(table.Drives()), m_watch(std::make_unique<Watch>()) {
  m_watch->retry.setSingleShot(true);
  m_watch->retry.setInterval(RetryMilliseconds);
  QObject::connect(&m_watch->retry, &QTimer::timeout, &m_watch->retry, [this] { OnSettled(); });
  if (m_table.AwaitsAnswers()) {
    m_watch->retry.start();
  }
  m_watch->mountTable.Reset(::open(mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!m_watch->mountTable.IsValid()) {
    return;
  }
  m_watch->settle.setSingleShot(true);
  m_watch->settle.setInterval(SettleMilliseconds);
  QObject::connect(&m_watch->settle, &QTimer::timeout, [this] { OnSettled(); });
  // The kernel raises POLLPRI and POLLERR on a mount change and clears them once a poll has
  // reported them, so the file needs no reading. It is always readable, so a Read notifier would
  // fire without end.
  m_watch->notifier =
      std::make_unique<QSocketNotifier>(m_watch->mountTable.Get(), QSocketNotifier::Exception);
  QObject::connect(m_watch->notifier.get(), &QSocketNotifier::activated,
                   [this] { m_watch->settle.start(); });
}

MountTableNotifier::~MountTableNotifier() = default;

void MountTableNotifier::SetHandler(std::function<void()> handler) {
  m_handler = std::move(handler);
}

bool MountTableNotifier::IsWatching() const {
  return m_watch->notifier != nullptr;
}

void MountTableNotifier::OnSettled() {
  m_table.Refresh();
  if (m_table.AwaitsAnswers()) {
    m_watch->retry.start();
  }
  // Compared with what was last reported rather than trusting Refresh's answer, so that a change
  // is still reported when someone else refreshed the table first.
  if (m_table.Drives() == m_reportedDrives) {
    return;
  }
  m_reportedDrives = m_table.Drives();
  if (m_handler) {
    // A copy, since the handler may replace itself.
    const std::function<void()> handler = m_handler;
    handler();
  }
}

}  // namespace platform::linux_fs
