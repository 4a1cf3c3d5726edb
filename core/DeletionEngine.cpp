#include "core/DeletionEngine.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "core/ProgressHook.h"
#include "core/ResultList.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"

namespace core {
namespace {

bool IsSelected(const ResultList& list, std::size_t index) {
  return list.Enabled(index) && list.Checked(index);
}

// True once the list is no longer the one a pass began on.
bool ListReplaced(const ResultList& list, std::uint64_t generation) {
  return list.Generation() != generation;
}

void LeaveInPlace(ResultList& list, std::size_t index, const std::string& path,
                  const platform::DeleteResult& why, ProgressHook& progress) {
  list.SetNotRemoved(index, why);
  progress.FileNotRemoved(path, why);
}

std::int64_t DeletePermanently(ResultList& list, bool readOnlyFiles, ProgressHook& progress,
                               platform::FileSystem& fileSystem) {
  const std::uint64_t generation = list.Generation();
  const std::size_t count = list.Count();
  std::int64_t removed = 0;
  // A file that several filters match is listed once per filter: once removed through one entry,
  // it is not looked for again through the others. The entries that removed a file are kept by
  // the hash of their path, so that no path is copied.
  std::unordered_multimap<std::size_t, std::size_t> removingEntries;
  const auto removedEarlier = [&](const std::string& path, std::size_t hash) {
    const auto [first, last] = removingEntries.equal_range(hash);
    return std::any_of(first, last,
                       [&](const auto& entry) { return list.Text(entry.second) == path; });
  };
  for (std::size_t index = 0; index < count; ++index) {
    if (!IsSelected(list, index)) {
      continue;
    }
    const std::string path = list.Text(index);
    const platform::FileIdentity identity = list.Identity(index);
    progress.ShowStatus(path);
    progress.PumpMessages();
    if (ListReplaced(list, generation)) {
      break;
    }
    const std::size_t hash = std::hash<std::string>{}(path);
    if (removedEarlier(path, hash)) {
      list.Disable(index);
      continue;
    }
    // The path names the file listed: a file that differs from it only in case is another one.
    constexpr platform::NameMatching exact = platform::NameMatching::Exact;
    if (readOnlyFiles) {
      const std::uint32_t attributes = fileSystem.GetFileAttributes(path, exact);
      if (attributes != platform::InvalidFileAttributes) {
        fileSystem.SetFileAttributes(path, attributes & ~std::uint32_t{platform::AttributeReadOnly},
                                     exact, identity);
      }
    }
    const platform::DeleteResult result = fileSystem.DeleteFile(path, exact, identity);
    if (result) {
      ++removed;
      list.Disable(index);
      removingEntries.emplace(hash, index);
    } else {
      LeaveInPlace(list, index, path, result, progress);
    }
  }
  return removed;
}

// The shell tells only that a file stayed: one that is no longer there was not refused.
platform::DeleteResult WhyTheShellLeft(bool changed, const std::string& path,
                                       platform::FileSystem& fileSystem) {
  using Outcome = platform::DeleteResult::Outcome;
  if (changed) {
    return {Outcome::Changed, 0};
  }
  if (fileSystem.GetFileAttributes(path, platform::NameMatching::Exact) ==
      platform::InvalidFileAttributes) {
    return {Outcome::NotFound, 0};
  }
  return {Outcome::Refused, 0};
}

std::int64_t DeleteToRecycleBin(ResultList& list, ProgressHook& progress,
                                platform::FileSystem& fileSystem, platform::Shell& shell) {
  const std::uint64_t generation = list.Generation();
  const std::size_t count = list.Count();
  // Each file goes to the shell once, however many entries list it.
  std::vector<std::string> paths;
  std::vector<platform::FileIdentity> identities;
  std::unordered_map<std::string, std::size_t> positionOfPath;
  std::vector<std::size_t> entries;
  std::vector<std::size_t> positions;
  for (std::size_t index = 0; index < count; ++index) {
    if (!IsSelected(list, index)) {
      continue;
    }
    std::string path = list.Text(index);
    const auto [place, added] = positionOfPath.try_emplace(path, paths.size());
    if (added) {
      progress.ShowStatus(path);
      paths.push_back(std::move(path));
      identities.push_back(list.Identity(index));
    }
    entries.push_back(index);
    positions.push_back(place->second);
  }
  const RecycleResult result = RecycleFiles(shell, paths, identities);
  // The shell may stop partway: the entries of the files it did move are disabled all the same,
  // so that the list never shows a deleted file as still there.
  std::vector<bool> counted(paths.size(), false);
  std::int64_t removed = 0;
  const std::size_t reached = paths.size() - std::min(result.notReached, paths.size());
  for (std::size_t entry = 0; entry < entries.size(); ++entry) {
    if (ListReplaced(list, generation)) {
      break;
    }
    const std::size_t position = positions[entry];
    if (!result.removed[position]) {
      // A file the shell never came to, because it was asked to stop, was not refused.
      if (position >= reached) {
        continue;
      }
      const platform::DeleteResult why =
          WhyTheShellLeft(result.changed[position], paths[position], fileSystem);
      list.SetNotRemoved(entries[entry], why);
      if (!counted[position]) {
        counted[position] = true;
        progress.FileNotRemoved(paths[position], why);
      }
      continue;
    }
    if (!counted[position]) {
      counted[position] = true;
      ++removed;
    }
    list.Disable(entries[entry]);
    progress.PumpMessages();
  }
  return removed;
}

}  // namespace

RecycleResult RecycleFiles(platform::Shell& shell, const std::vector<std::string>& paths,
                           std::span<const platform::FileIdentity> identities) {
  RecycleResult result;
  if (paths.empty()) {
    return result;
  }
  std::size_t size = 0;
  for (const std::string& path : paths) {
    size += path.size() + 1;
  }
  std::string joined;
  joined.reserve(size + 2);
  for (const std::string& path : paths) {
    joined += path;
    joined += '\0';
  }
  platform::ShellDeleteResult outcome = ShellDeleteWithUndo(shell, std::move(joined), identities);
  result.succeeded = outcome.result == 0;
  if (outcome.removed.size() == paths.size()) {
    result.removed = std::move(outcome.removed);
  } else {
    result.removed.assign(paths.size(), result.succeeded);
  }
  result.notReached = outcome.notReached;
  if (outcome.changed.size() == paths.size()) {
    result.changed = std::move(outcome.changed);
  } else {
    result.changed.assign(paths.size(), false);
  }
  return result;
}

platform::ShellDeleteResult ShellDeleteWithUndo(
    platform::Shell& shell, std::string joinedPaths,
    std::span<const platform::FileIdentity> identities) {
  joinedPaths += '\0';
  joinedPaths += '\0';
  return shell.DeleteWithUndo(joinedPaths, RecycleFlags, identities);
}

std::int64_t DeleteSelectedEntries(ResultList& list, bool useRecycleBin, bool readOnlyFiles,
                                   ProgressHook& progress, platform::FileSystem& fileSystem,
                                   platform::Shell& shell) {
  return useRecycleBin ? DeleteToRecycleBin(list, progress, fileSystem, shell)
                       : DeletePermanently(list, readOnlyFiles, progress, fileSystem);
}

}  // namespace core
