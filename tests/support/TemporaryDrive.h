#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"

namespace test_support {

// A temporary folder presented as drive D: through a mount table of its own, with the real
// Linux file system layer over it, its home trash in the folder too: the user's trash is never
// touched. Everything is removed when it goes.
class TemporaryDrive {
 public:
  // With `withNetworkDrive`, a second folder of the same volume is mounted as a network share,
  // drive E:.
  explicit TemporaryDrive(bool withNetworkDrive = false);
  ~TemporaryDrive();
  TemporaryDrive(const TemporaryDrive&) = delete;
  TemporaryDrive& operator=(const TemporaryDrive&) = delete;

  // The folder that holds the drive and the test's other files (the mount table, a trash...).
  const std::filesystem::path& Folder() const { return m_folder; }
  // The folder seen as "D:\".
  const std::filesystem::path& Volume() const { return m_volume; }
  // The folder seen as "E:\" when there is a network drive.
  std::filesystem::path NetworkVolume() const { return m_folder / "net"; }
  // The home trash the file system moves files to (made at the first file).
  std::filesystem::path Trash() const { return m_folder / "Trash"; }

  // Both until DestroyFileSystem.
  platform::linux_fs::DriveTable& Drives() { return *m_drives; }
  platform::linux_fs::LinuxFileSystem& FileSystem() { return *m_fileSystem; }
  // The file system and its drive table go; the folders stay until the drive goes.
  void DestroyFileSystem();

  // Writes a file below the drive's root, making its folders.
  std::filesystem::path MakeFile(const std::string& relative, const std::string& content = "x");

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_volume;
  std::unique_ptr<platform::linux_fs::DriveTable> m_drives;
  std::unique_ptr<platform::linux_fs::LinuxFileSystem> m_fileSystem;
};

}  // namespace test_support
