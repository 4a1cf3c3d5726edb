#include "tests/support/FakeShell.h"

#include <algorithm>
#include <utility>

#include "tests/support/DosNames.h"
#include "tests/support/FakeFileSystem.h"

namespace test_support {

FakeShell::FakeShell(FakeFileSystem* fileSystem) : m_fileSystem(fileSystem) {}

std::vector<platform::DeleteResult> FakeShell::DeleteWithUndo(
    std::span<const std::string> paths, std::uint32_t flags,
    std::span<const platform::FileIdentity> identities, platform::ShellDeletionProgress* progress) {
  m_deleteCalls.push_back(
      {{paths.begin(), paths.end()}, flags, {identities.begin(), identities.end()}});
  std::vector<platform::DeleteResult> results;
  for (std::size_t index = 0; index < paths.size(); ++index) {
    if (progress != nullptr && progress->StopRequested()) {
      break;
    }
    results.push_back(Remove(
        paths[index], index < identities.size() ? identities[index] : platform::FileIdentity{}));
    if (progress != nullptr) {
      progress->FileDone(index, results.back());
    }
  }
  return results;
}

void FakeShell::OpenAddress(const std::string& address) {
  m_openedAddresses.push_back(address);
}

std::optional<std::string> FakeShell::GetDriveDisplayName(const std::string& root) {
  for (const auto& [scriptedRoot, name] : m_displayNames) {
    if (SameNameIgnoringCase(scriptedRoot, root)) {
      return name;
    }
  }
  return std::nullopt;
}

void FakeShell::KeepFile(const std::string& path, int systemError) {
  m_keptFiles.emplace_back(path, systemError);
}

void FakeShell::SetDriveDisplayName(const std::string& root, std::string name) {
  for (auto& [scriptedRoot, scriptedName] : m_displayNames) {
    if (SameNameIgnoringCase(scriptedRoot, root)) {
      scriptedName = std::move(name);
      return;
    }
  }
  m_displayNames.emplace_back(root, std::move(name));
}

platform::DeleteResult FakeShell::Remove(const std::string& path,
                                         const platform::FileIdentity& identity) {
  using Outcome = platform::DeleteResult::Outcome;
  const auto kept = std::find_if(m_keptFiles.begin(), m_keptFiles.end(), [&](const auto& file) {
    return SameNameIgnoringCase(file.first, path);
  });
  if (kept != m_keptFiles.end()) {
    return {Outcome::Refused, kept->second};
  }
  return m_fileSystem == nullptr
             ? platform::DeleteResult{Outcome::Removed, 0}
             : m_fileSystem->MoveToTrash(path, platform::NameMatching::Exact, identity);
}

}  // namespace test_support
