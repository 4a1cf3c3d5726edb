#include "core/DeletionEngine.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>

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

void LeaveInPlace(ResultList& list, std::size_t index, const std::string& path,
                  const platform::DeleteResult& why, ProgressHook& progress) {
  list.SetNotRemoved(index, why);
  progress.FileNotRemoved(path, why);
}

std::int64_t DeletePermanently(ResultList& list, bool readOnlyFiles, ProgressHook& progress,
                               platform::FileSystem& fileSystem, const StopSignal& stop) {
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
    if (PassEnds(list, generation, stop)) {
      break;
    }
    const std::size_t hash = std::hash<std::string>{}(path);
    if (removedEarlier(path, hash)) {
      list.Disable(index);
      continue;
    }
    // The path names the file listed: a file that differs from it only in case is another one.
    constexpr platform::NameMatching exact = platform::NameMatching::Exact;
    platform::DeleteResult result;
    try {
      if (readOnlyFiles) {
        const std::uint32_t attributes = fileSystem.GetFileAttributes(path, exact);
        if (attributes != platform::InvalidFileAttributes) {
          fileSystem.SetFileAttributes(
              path, attributes & ~std::uint32_t{platform::AttributeReadOnly}, exact, identity);
        }
      }
      result = fileSystem.DeleteFile(path, exact, identity);
    } catch (...) {
      result = platform::FailedDeletion();
    }
    if (result) {
      ++removed;
      list.Disable(index);
      removingEntries.emplace(hash, index);
      progress.FileRemoved(path, result);
    } else {
      LeaveInPlace(list, index, path, result, progress);
    }
  }
  return removed;
}

// Disables the entries of each file as soon as the shell has moved it, and lets the caller run
// then; a file the shell left is reported with its reason. A file that several filters listed has
// several entries; it is counted once.
class RecycleProgress final : public platform::ShellDeletionProgress {
 public:
  RecycleProgress(ResultList& list, ProgressHook& progress, const StopSignal& stop,
                  const std::vector<std::string>& paths,
                  const std::vector<std::vector<std::size_t>>& entriesOfPath)
      : m_list(list),
        m_progress(progress),
        m_stop(stop),
        m_paths(paths),
        m_entriesOfPath(entriesOfPath),
        m_generation(list.Generation()) {}

  bool StopRequested() override { return PassEnds(m_list, m_generation, m_stop); }

  void FileDone(std::size_t position, const platform::DeleteResult& result) override {
    // An entry of a list replaced meanwhile is not this file's any more.
    if (position < m_paths.size() && m_list.Generation() == m_generation) {
      if (result) {
        ++m_removed;
        for (const std::size_t entry : m_entriesOfPath[position]) {
          m_list.Disable(entry);
        }
        m_progress.FileRemoved(m_paths[position], result);
      } else {
        for (const std::size_t entry : m_entriesOfPath[position]) {
          m_list.SetNotRemoved(entry, result);
        }
        m_progress.FileNotRemoved(m_paths[position], result);
      }
    }
    m_progress.PumpMessages();
  }

  std::int64_t Removed() const { return m_removed; }

 private:
  ResultList& m_list;
  ProgressHook& m_progress;
  const StopSignal& m_stop;
  const std::vector<std::string>& m_paths;
  const std::vector<std::vector<std::size_t>>& m_entriesOfPath;
  std::uint64_t m_generation;
  std::int64_t m_removed = 0;
};

std::int64_t DeleteToRecycleBin(ResultList& list, ProgressHook& progress, platform::Shell& shell,
                                const StopSignal& stop) {
  const std::size_t count = list.Count();
  // Each file goes to the shell once, however many entries list it.
  std::vector<std::string> paths;
  std::vector<platform::FileIdentity> identities;
  std::vector<std::vector<std::size_t>> entriesOfPath;
  std::unordered_map<std::string, std::size_t> positionOfPath;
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
      entriesOfPath.emplace_back();
    }
    entriesOfPath[place->second].push_back(index);
  }
  RecycleProgress recycling(list, progress, stop, paths, entriesOfPath);
  RecycleFiles(shell, paths, identities, &recycling);
  return recycling.Removed();
}

}  // namespace

std::vector<platform::DeleteResult> RecycleFiles(platform::Shell& shell,
                                                 const std::vector<std::string>& paths,
                                                 std::span<const platform::FileIdentity> identities,
                                                 platform::ShellDeletionProgress* progress) {
  if (paths.empty()) {
    return {};
  }
  return shell.DeleteWithUndo(paths, RecycleFlags, identities, progress);
}

std::int64_t DeleteSelectedEntries(ResultList& list, bool useRecycleBin, bool readOnlyFiles,
                                   ProgressHook& progress, platform::FileSystem& fileSystem,
                                   platform::Shell& shell, const StopSignal& stop) {
  const platform::FileSystemPass pass(fileSystem);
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
