#include "core/SearchEngine.h"

#include <exception>

#include "core/Options.h"
#include "core/ProgressHook.h"
#include "core/ResultList.h"
#include "core/SearchState.h"
#include "core/TextHelpers.h"
#include "platform/DosPathText.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"

namespace core {

SearchEngine::SearchEngine(const SearchContext& context) : m_context(context) {}

bool SearchEngine::Stopped() const {
  return m_context.state.stop.Requested();
}

void SearchEngine::SearchFolderTree(const std::string& folder, const std::string& pattern) {
  std::unique_ptr<platform::WalkedFolder> top;
  try {
    top = m_context.fileSystem.OpenWalk(folder);
  } catch (const std::exception& error) {
    m_context.progress.FolderFailed(platform::StripTrailingBackslashes(folder) + '\\',
                                    error.what());
    return;
  }
  FolderReadAhead readAhead(m_context.locale, *top);
  const std::span<const std::string> patterns = ActivePatterns(pattern);
  const auto topFolder =
      readAhead.Top(std::move(top), std::vector<std::string>(patterns.begin(), patterns.end()));
  // The recursive walk, with its call stack made explicit: each pending folder remembers which of
  // its subfolders comes next. A folder whose last subfolder is entered leaves the stack then, so
  // that a chain of folders does not pile up there.
  std::vector<PendingFolder> pending;
  VisitFolder(folder, topFolder, readAhead, pattern, pending);
  while (!pending.empty()) {
    PendingFolder& parent = pending.back();
    if (Stopped() || parent.next == parent.names.size()) {
      pending.pop_back();
      continue;
    }
    const std::size_t index = parent.next++;
    std::string subfolder = parent.prefix;
    subfolder += '\\';
    subfolder += parent.names[index];
    const std::shared_ptr<FolderReadAhead::Folder> read = std::move(parent.subfolders[index]);
    if (parent.next == parent.names.size()) {
      pending.pop_back();
    }
    VisitFolder(subfolder, read, readAhead, pattern, pending);
  }
}

void SearchEngine::ScanFolder(const std::string& folder, const std::string& pattern) {
  const std::string prefix = platform::StripTrailingBackslashes(folder);
  FolderScan scan;
  if (!Stopped()) {
    FolderScanner scanner(m_context.locale);
    const std::unique_ptr<platform::WalkedFolder> walked = m_context.fileSystem.OpenWalk(folder);
    scanner.Scan(*walked, std::span<const std::string>(&pattern, 1), false, scan);
    ReportScanErrors(prefix, scan);
  }
  AppendMatches(prefix, scan.matches, 0);
}

void SearchEngine::VisitFolder(const std::string& folder,
                               const std::shared_ptr<FolderReadAhead::Folder>& read,
                               FolderReadAhead& readAhead, const std::string& pattern,
                               std::vector<PendingFolder>& pending) {
  try {
    m_context.progress.ShowStatus(folder);
    m_context.progress.PumpMessages();
    const std::string prefix = platform::StripTrailingBackslashes(folder);
    const std::span<const std::string> patterns = ActivePatterns(pattern);
    if (Stopped()) {
      return;
    }
    m_patternsRead.assign(patterns.begin(), patterns.end());
    const bool scanned = readAhead.Await(read, m_patternsRead, [this] {
      m_context.progress.PumpMessages();
      return !Stopped();
    });
    if (!scanned) {
      return;
    }
    ReportScanErrors(prefix, read->scan);
    if (!read->scan.listed) {
      return;
    }
    for (std::size_t index = 0; index < m_patternsRead.size(); ++index) {
      AppendMatches(prefix, read->scan.matches, index);
    }
    if (!read->scan.subfolders.empty()) {
      pending.push_back({prefix, std::move(read->scan.subfolders), std::move(read->subfolders), 0});
    }
  } catch (const std::exception& error) {
    // The folder ends here; its subfolders are not entered.
    m_context.progress.FolderFailed(platform::StripTrailingBackslashes(folder) + '\\',
                                    error.what());
  }
}

std::span<const std::string> SearchEngine::ActivePatterns(const std::string& pattern) {
  if (!m_context.options.get().AllFilters) {
    return std::span<const std::string>(&pattern, 1);
  }
  if (!m_filterPatternsKnown || m_filterEntriesSeen != m_context.filterEntries.get()) {
    m_filterEntriesSeen = m_context.filterEntries.get();
    m_filterPatterns.clear();
    for (const std::string& entry : m_filterEntriesSeen) {
      std::string entryPattern = m_context.locale.ToLower(ExtractFilterPattern(entry));
      if (!entryPattern.empty()) {
        m_filterPatterns.push_back(std::move(entryPattern));
      }
    }
    m_filterPatternsKnown = true;
  }
  return m_filterPatterns;
}

void SearchEngine::ReportScanErrors(const std::string& prefix, const FolderScan& scan) {
  if (!scan.error.empty()) {
    m_context.progress.FolderFailed(prefix + '\\', scan.error);
  } else if (!scan.listed) {
    m_context.progress.FolderNotListed(prefix + '\\', scan.listingError);
  }
  for (const FolderScan::Unread& file : scan.unread) {
    m_context.progress.FileNotRead(prefix + '\\' + file.name, file.systemError);
  }
}

void SearchEngine::AppendMatches(const std::string& prefix,
                                 const std::vector<FolderScan::Match>& matches,
                                 std::size_t pattern) {
  try {
    const PaintingSuspension suspension(m_context.results);
    for (const FolderScan::Match& match : matches) {
      if (Stopped()) {
        break;
      }
      if (match.pattern != pattern) {
        continue;
      }
      m_context.state.FoundCount += 1;
      m_context.state.FoundTotal += static_cast<std::int64_t>(match.size);
      m_entryText.assign(prefix);
      m_entryText += '\\';
      m_entryText += match.name;
      m_context.results.Append(m_entryText, m_context.options.get().FilesChecked, match.identity);
    }
  } catch (const std::exception& error) {
    // This pattern's scan ends here; the next pattern and the subfolders still follow.
    m_context.progress.FolderFailed(prefix + '\\', error.what());
  }
}

}  // namespace core
