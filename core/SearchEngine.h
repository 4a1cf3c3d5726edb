#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/NameLowerCaser.h"
#include "platform/FileIdentity.h"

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
// Each folder is listed once: its entries are read, then the listing is closed before any
// subfolder is entered, so however deep the tree, one listing is open at a time. The pending
// subfolders are kept on an explicit stack, not on the call stack, so depth has no limit.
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
  struct Match {
    std::size_t pattern = 0;  // index among the patterns the folder was read with
    std::string name;
    std::uint64_t size = 0;
    platform::FileIdentity identity;
  };

  struct PatternShape {
    bool literal = false;    // no wildcard at all
    bool endsPlain = false;  // its last character is neither "*" nor "?"
  };

  // A folder waiting for its subfolders to be searched.
  struct PendingFolder {
    std::string prefix;  // its path without trailing backslash
    std::vector<std::string> subfolders;
    std::size_t next = 0;
  };

  // The one place the walk reads the stop signal.
  bool StopRequested() const;
  void SearchOneFolder(const std::string& folder, const std::string& pattern,
                       std::vector<PendingFolder>& pending);
  std::span<const std::string> ActivePatterns(const std::string& pattern);
  void ReadFolder(const std::string& prefix, std::span<const std::string> patterns,
                  std::vector<std::string>* subfolders);
  void ReadEntries(platform::FolderEnumeration& listing, std::span<const std::string> patterns,
                   std::vector<std::string>* subfolders);
  void MatchFile(platform::FolderEnumeration& listing, const std::string& name,
                 std::span<const std::string> patterns);
  // True when a name that keeps its length once lower-cased cannot match the pattern, which is
  // then known without lower-casing it.
  bool RuledOut(const std::string& name, const std::string& pattern, PatternShape shape) const;
  void ReportUnreadMatches(const std::string& prefix);
  void AppendMatches(const std::string& prefix, std::size_t pattern);

  SearchContext m_context;
  NameLowerCaser m_lowerCaser;
  // Buffers kept from folder to folder: a search reads every name of a tree.
  std::vector<Match> m_matches;
  // Matches whose status could not be read: never listed, since no deletion could check them.
  std::vector<std::string> m_unreadMatches;
  std::vector<PatternShape> m_patternShapes;  // one per pattern the folder is read with
  std::string m_listingMask;
  std::string m_entryText;
  // The filter entries last seen and their lower-cased, non-empty patterns.
  std::vector<std::string> m_filterEntriesSeen;
  std::vector<std::string> m_filterPatterns;
  bool m_filterPatternsKnown = false;
};

}  // namespace core
