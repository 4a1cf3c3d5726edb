#include "core/DeletionEngine.h"

#include <algorithm>
#include <cstddef>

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

std::int64_t DeletePermanently(ResultList& list, bool readOnlyFiles, ProgressHook& progress,
                               platform::FileSystem& fileSystem) {
  const std::uint64_t generation = list.Generation();
  const std::size_t count = list.Count();
  std::int64_t removed = 0;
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
    } else {
      progress.FileNotRemoved(path, result);
    }
  }
  return removed;
}

std::int64_t DeleteToRecycleBin(ResultList& list, ProgressHook& progress, platform::Shell& shell) {
  const std::uint64_t generation = list.Generation();
  const std::size_t count = list.Count();
  std::vector<std::string> paths;
  std::vector<platform::FileIdentity> identities;
  std::vector<std::size_t> entries;
  for (std::size_t index = 0; index < count; ++index) {
    if (IsSelected(list, index)) {
      paths.push_back(list.Text(index));
      identities.push_back(list.Identity(index));
      progress.ShowStatus(paths.back());
      entries.push_back(index);
    }
  }
  const RecycleResult result = RecycleFiles(shell, paths, identities);
  // The shell may stop partway: the entries of the files it did move are disabled all the same,
  // so that the list never shows a deleted file as still there.
  std::int64_t removed = 0;
  const std::size_t reached = entries.size() - std::min(result.notReached, entries.size());
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (!result.removed[position]) {
      // A file the shell never came to, because it was asked to stop, was not refused.
      if (position >= reached) {
        continue;
      }
      using Outcome = platform::DeleteResult::Outcome;
      const Outcome why = result.changed[position] ? Outcome::Changed : Outcome::Refused;
      progress.FileNotRemoved(paths[position], {why, 0});
      continue;
    }
    if (ListReplaced(list, generation)) {
      break;
    }
    ++removed;
    list.Disable(entries[position]);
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
  return useRecycleBin ? DeleteToRecycleBin(list, progress, shell)
                       : DeletePermanently(list, readOnlyFiles, progress, fileSystem);
}

}  // namespace core
