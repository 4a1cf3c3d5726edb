#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/FileSystem.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/VolumeServers.h"

namespace platform::linux_fs {

// The machine's files as LinuxFileSystem gives them, but with every call into a drive that may
// hang made by that drive's volume server: a thread that waits for such a drive waits on a
// socket, and the program can always end. Drives that cannot hang, and every drive when there
// is no server to start, are called directly; a drive whose server fails to start answers
// nothing, as one that does not answer.
class ServedFileSystem : public FileSystem {
 public:
  ServedFileSystem(DriveTable& drives, LinuxFileSystem& direct,
                   std::shared_ptr<VolumeServers> servers);

  DriveMask LogicalDrives() override { return m_direct.LogicalDrives(); }
  DriveKind GetDriveKind(const std::string& root) override { return m_direct.GetDriveKind(root); }
  std::optional<VolumeInformation> GetVolumeInformation(const std::string& root) override;
  std::optional<std::uint64_t> GetTotalSize(const std::string& root) override;
  std::unique_ptr<FolderEnumeration> FindFirst(const std::string& pattern,
                                               NameMatching matching) override;
  std::uint32_t GetFileAttributes(const std::string& path, NameMatching matching) override;
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes, NameMatching matching,
                         const FileIdentity& identity) override;
  DeleteResult DeleteFile(const std::string& path, NameMatching matching,
                          const FileIdentity& identity) override;
  DeleteResult MoveToTrash(const std::string& path, NameMatching matching,
                           const FileIdentity& identity) override;
  using FileSystem::DeleteFile;
  using FileSystem::FindFirst;
  using FileSystem::GetFileAttributes;
  using FileSystem::SetFileAttributes;
  std::unique_ptr<WalkedFolder> OpenWalk(const std::string& folder) override;
  bool DirectoryExists(const std::string& path) override;
  bool MayHang(const std::string& root) override { return m_direct.MayHang(root); }
  std::optional<std::string> GetStoredName(const std::string& path) override;
  void BeginPass() override;
  void EndPass() override;

  // As LinuxFileSystem::ToUnixPath.
  std::optional<std::string> ToUnixPath(
      const std::string& dosPath, NameMatching matching = NameMatching::ExactOrSoleCaseVariant);

 private:
  // The server of the path's drive, null when it cannot be started now (the drive then answers
  // nothing); nothing when the drive is called directly.
  std::optional<std::shared_ptr<VolumeServerConnection>> ServerOf(const std::string& path);
  // The call's answer; nothing when the server has gone or failed the call.
  std::optional<std::string> Ask(const std::shared_ptr<VolumeServerConnection>& server,
                                 const MessageWriter& request);
  DeleteResult Delete(VolumeCall call, const std::string& path, NameMatching matching,
                      const FileIdentity& identity);

  DriveTable& m_drives;
  LinuxFileSystem& m_direct;
  std::shared_ptr<VolumeServers> m_servers;
  int m_passes = 0;
  // The servers told of the pass under way.
  std::set<std::shared_ptr<VolumeServerConnection>> m_serversInPass;
};

}  // namespace platform::linux_fs
