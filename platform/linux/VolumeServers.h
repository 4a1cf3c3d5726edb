#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/DriveTable.h"
#include "platform/linux/VolumeServerConnection.h"

namespace platform::linux_fs {

// The volume servers of a program, one per drive that may hang, started at its first call and
// shared by every file system of the program (the window's and its workers'): a volume that
// stops answering holds one server, whichever part of the program asked it.
class VolumeServers {
 public:
  enum class Served {
    DrivesThatMayHang,
    EveryDrive,  // for tests: a local folder stands for a share
  };

  // `program` is the server's executable.
  explicit VolumeServers(std::string program, Served served = Served::DrivesThatMayHang);

  bool Serves(const Drive& drive) const;

  // The server of the drive, started with the table's drives and the home trash when none serves
  // it, or when its server has gone; null when none can be started now.
  std::shared_ptr<VolumeServerConnection> For(const DriveTable& drives, const Drive& drive,
                                              const std::string& homeTrash);

  // The server's executable beside the program's own, or where an installation puts it; empty
  // when there is none.
  static std::string InstalledProgram();

 private:
  const std::string m_program;
  const Served m_served;
  std::mutex m_mutex;
  // By the drive's letter and its mount: a drive whose letter goes to another volume gets
  // another server.
  std::map<std::string, std::shared_ptr<VolumeServerConnection>> m_servers;
};

}  // namespace platform::linux_fs
