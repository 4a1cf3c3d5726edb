#include "core/DeletionEngine.h"

#include <algorithm>
#include <cstddef>

#include "core/ProgressHook.h"
#include "core/ResultList.h"
#include "core/StopSignal.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"

namespace core {
namespace {

bool IsSelected(const ResultList& list, std::size_t index) {
  return list.Enabled(index) && list.Checked(index);
}

// True once the pass is to end: a stop was asked, or the list is no longer the one the pass
// began on.
bool PassEnds(const ResultList& list, std::uint64_t generation, const StopSignal& stop) {
  return stop.Requested() || list.Generation() != generation;
}

std::int64_t DeletePermanently(ResultList& list, bool readOnlyFiles, ProgressHook& progress,
                               platform::FileSystem& fileSystem, const StopSignal& stop) {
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
    if (PassEnds(list, generation, stop)) {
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

// Disables each entry as soon as the shell has moved its file, and lets the caller run then.
class RecycleProgress final : public platform::ShellDeletionProgress {
 public:
  RecycleProgress(ResultList& list, ProgressHook& progress, const StopSignal& stop,
                  const std::vector<std::size_t>& entries)
      : m_list(list),
        m_progress(progress),
        m_stop(stop),
        m_entries(entries),
        m_generation(list.Generation()),
        m_done(entries.size(), false) {}

  bool StopRequested() override { return PassEnds(m_list, m_generation, m_stop); }

  void FileDone(std::size_t index, bool removed) override {
    if (index >= m_done.size()) {
      return;
    }
    m_done[index] = true;
    // An entry of a list replaced meanwhile is not this file's any more.
    if (removed && m_list.Generation() == m_generation) {
      ++m_removed;
      m_list.Disable(m_entries[index]);
    }
    m_progress.PumpMessages();
  }

  bool Done(std::size_t index) const { return m_done[index]; }
  std::int64_t Removed() const { return m_removed; }

 private:
  ResultList& m_list;
  ProgressHook& m_progress;
  const StopSignal& m_stop;
  const std::vector<std::size_t>& m_entries;
  std::uint64_t m_generation;
  std::vector<bool> m_done;
  std::int64_t m_removed = 0;
};

std::int64_t DeleteToRecycleBin(ResultList& list, ProgressHook& progress, platform::Shell& shell,
                                const StopSignal& stop) {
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
  const std::uint64_t generation = list.Generation();
  RecycleProgress recycling(list, progress, stop, entries);
  const RecycleResult result = RecycleFiles(shell, paths, identities, &recycling);
  // A shell that tells nothing file by file is taken at its final word: the entries of the files
  // it moved are disabled all the same, so that the list never shows a deleted file as still
  // there.
  std::int64_t removed = recycling.Removed();
  const std::size_t reached = entries.size() - std::min(result.notReached, entries.size());
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (!result.removed[position]) {
      // A file the shell never came to, because it was asked to stop, was not refused.
      if (position < reached) {
        using Outcome = platform::DeleteResult::Outcome;
        const Outcome why = result.changed[position] ? Outcome::Changed : Outcome::Refused;
        progress.FileNotRemoved(paths[position], {why, 0});
      }
      continue;
    }
    if (recycling.Done(position) || PassEnds(list, generation, stop)) {
      continue;
    }
    ++removed;
    list.Disable(entries[position]);
    progress.PumpMessages();
  }
  return removed;
}

}  // namespace

RecycleResult RecycleFiles(platform::Shell& shell, const std::vector<std::string>& paths,
                           std::span<const platform::FileIdentity> identities,
                           platform::ShellDeletionProgress* progress) {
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
  platform::ShellDeleteResult outcome =
      ShellDeleteWithUndo(shell, std::move(joined), identities, progress);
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

platform::ShellDeleteResult ShellDeleteWithUndo(platform::Shell& shell, std::string joinedPaths,
                                                std::span<const platform::FileIdentity> identities,
                                                platform::ShellDeletionProgress* progress) {
  joinedPaths += '\0';
  joinedPaths += '\0';
  return shell.DeleteWithUndo(joinedPaths, RecycleFlags, identities, progress);
}

std::int64_t DeleteSelectedEntries(ResultList& list, bool useRecycleBin, bool readOnlyFiles,
                                   ProgressHook& progress, platform::FileSystem& fileSystem,
                                   platform::Shell& shell, const StopSignal& stop) {
  return useRecycleBin ? DeleteToRecycleBin(list, progress, shell, stop)
                       : DeletePermanently(list, readOnlyFiles, progress, fileSystem, stop);
}

std::int64_t DeleteSelectedEntries(ResultList& list, bool useRecycleBin, bool readOnlyFiles,
                                   ProgressHook& progress, platform::FileSystem& fileSystem,
                                   platform::Shell& shell) {
  const StopSignal never;
  return DeleteSelectedEntries(list, useRecycleBin, readOnlyFiles, progress, fileSystem, shell,
                               never);
}

}  // namespace core
