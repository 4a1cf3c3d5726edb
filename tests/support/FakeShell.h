#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Shell.h"

namespace test_support {

class FakeFileSystem;

// One DeleteWithUndo call as the shell received it.
struct ShellDeleteCall {
  std::vector<std::string> paths;
  std::uint32_t flags = 0;
  std::vector<platform::FileIdentity> identities;
};

// The desktop shell in memory. Each file of a deletion is removed unless the test said to keep
// it; with a FakeFileSystem attached, the file goes to its trash, which reports what became of it
// (a file that is not there, that refuses deletion, or that is not the one identified stays).
class FakeShell : public platform::Shell {
 public:
  explicit FakeShell(FakeFileSystem* fileSystem = nullptr);

  // --- platform::Shell ---
  std::vector<platform::DeleteResult> DeleteWithUndo(
      std::span<const std::string> paths, std::uint32_t flags,
      std::span<const platform::FileIdentity> identities,
      platform::ShellDeletionProgress* progress) override;
  using platform::Shell::DeleteWithUndo;
  void OpenAddress(const std::string& address) override;
  std::optional<std::string> GetDriveDisplayName(const std::string& root) override;

  // --- Script ---
  // The shell leaves this file where it is (compared case-insensitively), refused with the given
  // system error (0: none given).
  void KeepFile(const std::string& path, int systemError = 0);
  // The display name of the drive whose root is given ("E:\"); unscripted roots have none.
  void SetDriveDisplayName(const std::string& root, std::string name);

  // --- Record ---
  const std::vector<ShellDeleteCall>& DeleteCalls() const { return m_deleteCalls; }
  const std::vector<std::string>& OpenedAddresses() const { return m_openedAddresses; }

 private:
  platform::DeleteResult Remove(const std::string& path, const platform::FileIdentity& identity);

  FakeFileSystem* m_fileSystem;
  std::vector<std::pair<std::string, int>> m_keptFiles;
  std::vector<std::pair<std::string, std::string>> m_displayNames;
  std::vector<ShellDeleteCall> m_deleteCalls;
  std::vector<std::string> m_openedAddresses;
};

}  // namespace test_support
