#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/PathResolver.h"
#include "platform/linux/Trash.h"
#include "platform/linux/VolumeCache.h"

namespace platform::linux_fs {

// The machine's volumes as drives and its files through DOS paths.
class LinuxFileSystem : public FileSystem {
 public:
  // Files go to `trash`; its home trash is a system folder, as the recycle bin is on Windows.
  explicit LinuxFileSystem(DriveTable& drives, VolumeProbe volumes = VolumeProbe::System(),
                           Trash trash = Trash::ForCurrentUser());

  DriveMask LogicalDrives() override;
  DriveKind GetDriveKind(const std::string& root) override;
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
  bool MayHang(const std::string& root) override;
  std::optional<std::string> GetStoredName(const std::string& path) override;
  void BeginPass() override;
  void EndPass() override;

  // The Unix path of the file or folder a DOS path names, or of the file it would name in an
  // existing folder; nothing when the folder is not found or the name is ambiguous.
  std::optional<std::string> ToUnixPath(
      const std::string& dosPath, NameMatching matching = NameMatching::ExactOrSoleCaseVariant);

  // The DOS path of an absolute Unix path (not checked for existence); nothing when no drive
  // holds it.
  std::optional<std::string> ToDosPath(const std::string& unixPath) const;

  const std::string& HomeTrashPath() const { return m_trash.HomeTrashPath(); }

  // Hears of each file MoveToTrash moves, with the Unix path it now has in the trash.
  void OnMovedToTrash(Trash::MovedListener listener) { m_trash.OnMoved(std::move(listener)); }

 private:
  class CallScope;

  const Drive* DriveOfRoot(const std::string& root) const;
  std::optional<ResolvedEntry> FindEntry(const std::string& path, NameMatching matching);

  DriveTable& m_drives;
  PathResolver m_resolver;
  VolumeCache m_volumes;
  Trash m_trash;
  int m_passes = 0;
};

}  // namespace platform::linux_fs
