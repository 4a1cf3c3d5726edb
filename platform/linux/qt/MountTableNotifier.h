#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceNotifier.h"
#include "platform/linux/DriveTable.h"

namespace platform::linux_fs {

// Watches the mount table for mounts and unmounts. The kernel flags the opened mount table with
// an exceptional condition on every change; a burst of changes is gathered for a moment, the
// drive table is read again and the handler runs once when the drives differ from those it last
// reported. While a volume that may hang has not answered, the table is read again now and then.
// Needs a running Qt event loop.
class MountTableNotifier final : public platform::DeviceNotifier {
 public:
  explicit MountTableNotifier(DriveTable& table,
                              const std::string& mountInfoPath = "/proc/self/mountinfo");
  ~MountTableNotifier() override;

  MountTableNotifier(const MountTableNotifier&) = delete;
  MountTableNotifier& operator=(const MountTableNotifier&) = delete;

  void SetHandler(std::function<void()> handler) override;

  // False when the mount table could not be opened: no change will be reported.
  bool IsWatching() const;

 private:
  struct Watch;

  void OnSettled();

  DriveTable& m_table;
  std::vector<Drive> m_reportedDrives;
  std::function<void()> m_handler;
  std::unique_ptr<Watch> m_watch;
};

}  // namespace platform::linux_fs
