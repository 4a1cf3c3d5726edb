#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"

namespace test_support {

// A temporary folder presented as drive D: through a mount table of its own, with the real
// Linux file system layer over it. Everything is removed when it goes.
class TemporaryDrive {
 public:
  TemporaryDrive();
  ~TemporaryDrive();
  TemporaryDrive(const TemporaryDrive&) = delete;
  TemporaryDrive& operator=(const TemporaryDrive&) = delete;

  // The folder that holds the drive and the test's other files (the mount table, a trash...).
  const std::filesystem::path& Folder() const { return m_folder; }
  // The folder seen as "D:\".
  const std::filesystem::path& Volume() const { return m_volume; }

  platform::linux_fs::DriveTable& Drives() { return *m_drives; }
  platform::linux_fs::LinuxFileSystem& FileSystem() { return *m_fileSystem; }

  // Writes a file below the drive's root, making its folders.
  std::filesystem::path MakeFile(const std::string& relative, const std::string& content = "x");

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_volume;
  std::unique_ptr<platform::linux_fs::DriveTable> m_drives;
  std::unique_ptr<platform::linux_fs::LinuxFileSystem> m_fileSystem;
};

}  // namespace test_support
