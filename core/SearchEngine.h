#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/FolderReadAhead.h"
#include "core/FolderScanner.h"

namespace platform {
class FileSystem;
class FolderEnumeration;
class Locale;
}  // namespace platform

namespace core {

class ProgressHook;
class ResultList;
struct Options;
struct SearchState;

// What a search works with. Everything is referenced, not copied: the options, the filter entries
// and the search state are read afresh each time they are needed, since the caller may change them
// while it runs (inside ProgressHook::PumpMessages, on the thread that runs the search); the stop
// signal may be requested from any thread. The two read-only members are
// reference wrappers, which refuse a temporary: it would be gone before the search reads it.
struct SearchContext {
  platform::FileSystem& fileSystem;
  platform::Locale& locale;
  ResultList& results;
  ProgressHook& progress;
  SearchState& state;
  std::reference_wrapper<const Options> options;  // FilesChecked and AllFilters
  // The filter selector's entries "description (pattern)", searched all when AllFilters is on.
  std::reference_wrapper<const std::vector<std::string>> filterEntries;
};

// Finds the files whose lower-cased names match a filter pattern, folder by folder, and appends
// each to the result list as its full path with the identity of the file, checked as FilesChecked
// says, counted in FoundCount and FoundTotal.
//
// The walk is depth first and in pre-order: a folder's own files (with AllFilters on, those of the
// first filter entry, then those of the second, and so on) come before the files of its
// subfolders, and subfolders follow the order of the listing. The status shows each folder before
// it is searched, and the window runs once per folder. Folders with the system attribute are
// never entered. A folder that cannot be listed, or any error while searching it, ends that folder
// in silence; the walk goes on.
//
// Each folder is listed once, relative to its parent, so that depth costs nothing. Where calls
// wait (a share, a cold disk), the folders the walk will visit next are read ahead of it, many at
// once; it still visits them one by one in the order above. The pending subfolders are kept on an
// explicit stack, not on the call stack, so depth has no limit.
class SearchEngine {
 public:
  explicit SearchEngine(const SearchContext& context);

  // Searches the folder ("C:\", "C:\DATA\" or "C:\DATA") and every folder below it. The pattern
  // is lower-cased and not empty; it is used while AllFilters is off. The folder names each of
  // its folders as stored on disk (the tree's paths are): folders are listed by their exact
  // names, so that "data" beside "DATA" is never searched for the other.
  void SearchFolderTree(const std::string& folder, const std::string& pattern);

  // Finds the matches of one folder's own files, without descending.
  void ScanFolder(const std::string& folder, const std::string& pattern);

 private:
  // A folder waiting for its subfolders to be searched.
  struct PendingFolder {
    std::string prefix;  // its path without trailing backslash
    std::vector<std::string> names;
    std::vector<std::shared_ptr<FolderReadAhead::Folder>> subfolders;
    std::size_t next = 0;
  };

  // The only place that reads whether the search was stopped.
  bool Stopped() const;
  void VisitFolder(const std::string& folder, const std::shared_ptr<FolderReadAhead::Folder>& read,
                   FolderReadAhead& readAhead, const std::string& pattern,
                   std::vector<PendingFolder>& pending);
  std::span<const std::string> ActivePatterns(const std::string& pattern);
  // Tells the progress hook of a folder that failed or could not be listed, and of its files that
  // could not be read.
  void ReportScanErrors(const std::string& prefix, const FolderScan& scan);
  void AppendMatches(const std::string& prefix, const std::vector<FolderScan::Match>& matches,
                     std::size_t pattern);

  SearchContext m_context;
  std::string m_entryText;
  std::vector<std::string> m_patternsRead;
  // The filter entries last seen and their lower-cased, non-empty patterns.
  std::vector<std::string> m_filterEntriesSeen;
  std::vector<std::string> m_filterPatterns;
  bool m_filterPatternsKnown = false;
};

}  // namespace core
