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
  std::string pathList;  // the raw bytes, NULs included
  std::uint32_t flags = 0;
  std::vector<std::string> paths;  // the list read as the shell reads it
  std::vector<platform::FileIdentity> identities;
};

// The desktop shell in memory. Each file of a deletion is removed unless the test said to keep
// it; with a FakeFileSystem attached, removing really takes the file out of it (and a file that
// is not there, or that refuses deletion, stays reported as not removed, and a file that is not
// the one identified stays reported as changed).
class FakeShell : public platform::Shell {
 public:
  explicit FakeShell(FakeFileSystem* fileSystem = nullptr);

  // --- platform::Shell ---
  platform::ShellDeleteResult DeleteWithUndo(const std::string& pathList, std::uint32_t flags,
                                             std::span<const platform::FileIdentity> identities,
                                             platform::ShellDeletionProgress* progress) override;
  using platform::Shell::DeleteWithUndo;
  void OpenAddress(const std::string& address) override;
  std::optional<std::string> GetDriveDisplayName(const std::string& root) override;

  // --- Script ---
  // The shell leaves this file where it is (compared case-insensitively).
  void KeepFile(const std::string& path);
  // Every later deletion returns this result, whatever happened to the files.
  void SetResult(int result);
  // The display name of the drive whose root is given ("E:\"); unscripted roots have none.
  void SetDriveDisplayName(const std::string& root, std::string name);

  // --- Record ---
  const std::vector<ShellDeleteCall>& DeleteCalls() const { return m_deleteCalls; }
  const std::vector<std::string>& OpenedAddresses() const { return m_openedAddresses; }

  // What DeleteWithUndo returns when a file was not removed and no result is scripted.
  static constexpr int FailureResult = 0x78;

 private:
  // Removed, or why not.
  platform::DeleteResult::Outcome Removes(const std::string& path,
                                          const platform::FileIdentity& identity);

  FakeFileSystem* m_fileSystem;
  std::vector<std::string> m_keptFiles;
  std::optional<int> m_scriptedResult;
  std::vector<std::pair<std::string, std::string>> m_displayNames;
  std::vector<ShellDeleteCall> m_deleteCalls;
  std::vector<std::string> m_openedAddresses;
};

}  // namespace test_support
