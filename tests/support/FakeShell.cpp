#include "tests/support/FakeShell.h"

#include <algorithm>
#include <utility>

#include "tests/support/DosNames.h"
#include "tests/support/FakeFileSystem.h"

namespace test_support {

namespace {

// Reads a shell path list: each path ends with a NUL, an empty path ends the list. A list that
// lacks its final NULs still yields the paths it holds, so a test can see what went wrong.
std::vector<std::string> SplitPathList(const std::string& pathList) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < pathList.size()) {
    std::size_t end = pathList.find('\0', start);
    if (end == std::string::npos) {
      end = pathList.size();
    }
    if (end == start) {
      break;
    }
    paths.push_back(pathList.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

}  // namespace

FakeShell::FakeShell(FakeFileSystem* fileSystem) : m_fileSystem(fileSystem) {}

platform::ShellDeleteResult FakeShell::DeleteWithUndo(
    const std::string& pathList, std::uint32_t flags,
    std::span<const platform::FileIdentity> identities, platform::ShellDeletionProgress* progress) {
  ShellDeleteCall call{
      pathList, flags, SplitPathList(pathList), {identities.begin(), identities.end()}};
  platform::ShellDeleteResult result;
  using Outcome = platform::DeleteResult::Outcome;
  for (std::size_t index = 0; index < call.paths.size(); ++index) {
    const bool stopped = progress != nullptr && progress->StopRequested();
    const Outcome outcome =
        stopped ? Outcome::Refused
                : Removes(call.paths[index],
                          index < identities.size() ? identities[index] : platform::FileIdentity{});
    if (stopped) {
      ++result.notReached;
    } else if (progress != nullptr) {
      progress->FileDone(index, outcome == Outcome::Removed);
    }
    result.removed.push_back(outcome == Outcome::Removed);
    if (!identities.empty()) {
      result.changed.push_back(outcome == Outcome::Changed);
    }
  }
  const bool allRemoved = std::all_of(result.removed.begin(), result.removed.end(),
                                      [](bool removed) { return removed; });
  result.result = m_scriptedResult.value_or(allRemoved ? 0 : FailureResult);
  m_deleteCalls.push_back(std::move(call));
  return result;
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

void FakeShell::KeepFile(const std::string& path) {
  m_keptFiles.push_back(path);
}

void FakeShell::SetResult(int result) {
  m_scriptedResult = result;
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

platform::DeleteResult::Outcome FakeShell::Removes(const std::string& path,
                                                   const platform::FileIdentity& identity) {
  using Outcome = platform::DeleteResult::Outcome;
  const bool kept = std::any_of(
      m_keptFiles.begin(), m_keptFiles.end(),
      [&](const std::string& keptPath) { return SameNameIgnoringCase(keptPath, path); });
  if (kept) {
    return Outcome::Refused;
  }
  return m_fileSystem == nullptr
             ? Outcome::Removed
             : m_fileSystem->MoveToTrash(path, platform::NameMatching::Exact, identity).outcome;
}

}  // namespace test_support
