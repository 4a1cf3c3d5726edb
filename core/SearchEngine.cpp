#include "core/SearchEngine.h"

#include <exception>
#include <optional>

#include "core/Options.h"
#include "core/ProgressHook.h"
#include "core/ResultList.h"
#include "core/SearchState.h"
#include "core/TextHelpers.h"
#include "core/Wildcard.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"

namespace core {
namespace {

using platform::AttributeDirectory;
using platform::AttributeSystem;
using platform::AttributeVolumeLabel;

bool IsDotName(const std::string& name) {
  return name == "." || name == "..";
}

}  // namespace

SearchEngine::SearchEngine(const SearchContext& context)
    : m_context(context), m_lowerCaser(context.locale) {}

void SearchEngine::SearchFolderTree(const std::string& folder, const std::string& pattern) {
  // The recursive walk, with its call stack made explicit: each pending folder remembers which of
  // its subfolders comes next.
  std::vector<PendingFolder> pending;
  SearchOneFolder(folder, pattern, pending);
  while (!pending.empty()) {
    PendingFolder& parent = pending.back();
    if (StopRequested() || parent.next == parent.subfolders.size()) {
      pending.pop_back();
      continue;
    }
    std::string subfolder = parent.prefix;
    subfolder += '\\';
    subfolder += parent.subfolders[parent.next++];
    SearchOneFolder(subfolder, pattern, pending);
  }
}

void SearchEngine::ScanFolder(const std::string& folder, const std::string& pattern) {
  const std::string prefix = StripTrailingBackslashes(folder);
  m_matches.clear();
  m_unreadMatches.clear();
  if (!StopRequested()) {
    ReadFolder(prefix, std::span<const std::string>(&pattern, 1), nullptr);
  }
  ReportUnreadMatches(prefix);
  AppendMatches(prefix, 0);
}

void SearchEngine::SearchOneFolder(const std::string& folder, const std::string& pattern,
                                   std::vector<PendingFolder>& pending) {
  try {
    m_context.progress.ShowStatus(folder);
    m_context.progress.PumpMessages();
    PendingFolder searched{StripTrailingBackslashes(folder), {}, 0};
    const std::span<const std::string> patterns = ActivePatterns(pattern);
    m_matches.clear();
    m_unreadMatches.clear();
    if (!StopRequested()) {
      ReadFolder(searched.prefix, patterns, &searched.subfolders);
    }
    ReportUnreadMatches(searched.prefix);
    for (std::size_t index = 0; index < patterns.size(); ++index) {
      AppendMatches(searched.prefix, index);
    }
    if (!searched.subfolders.empty()) {
      pending.push_back(std::move(searched));
    }
  } catch (const std::exception&) {
    // The folder ends here, in silence; its subfolders are not entered.
  }
}

bool SearchEngine::StopRequested() const {
  return m_context.state.stop.Requested();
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

void SearchEngine::ReadFolder(const std::string& prefix, std::span<const std::string> patterns,
                              std::vector<std::string>* subfolders) {
  m_listingMask.assign(prefix);
  m_listingMask += "\\*.*";
  const std::unique_ptr<platform::FolderEnumeration> listing =
      m_context.fileSystem.FindFirst(m_listingMask, platform::NameMatching::Exact);
  if (!listing) {
    m_context.progress.FolderNotListed(prefix + '\\');
    return;
  }
  try {
    ReadEntries(*listing, patterns, subfolders);
  } catch (const std::exception&) {
    // What was read before the error stands, as when the folder vanishes while it is read.
  }
}

void SearchEngine::ReadEntries(platform::FolderEnumeration& listing,
                               std::span<const std::string> patterns,
                               std::vector<std::string>* subfolders) {
  m_patternShapes.clear();
  for (const std::string& pattern : patterns) {
    const bool literal = pattern.find_first_of("*?") == std::string::npos;
    const bool endsPlain = !pattern.empty() && pattern.back() != '*' && pattern.back() != '?';
    m_patternShapes.push_back({literal, endsPlain});
  }
  while (listing.Next()) {
    // Only the bits asked for are worked out: the system bit of folders alone, sizes of matches
    // alone.
    const std::uint32_t kind = listing.Attributes(AttributeDirectory | AttributeVolumeLabel);
    if ((kind & AttributeVolumeLabel) != 0) {
      continue;
    }
    const std::string& name = listing.Name();
    if ((kind & AttributeDirectory) != 0) {
      if (subfolders != nullptr && !IsDotName(name) &&
          (listing.Attributes(AttributeSystem) & AttributeSystem) == 0) {
        subfolders->push_back(name);
      }
      continue;
    }
    if (!patterns.empty()) {
      MatchFile(listing, name, patterns);
    }
  }
}

void SearchEngine::MatchFile(platform::FolderEnumeration& listing, const std::string& name,
                             std::span<const std::string> patterns) {
  // Most names can be passed over before they are lower-cased, when the name keeps its length once
  // lower-cased.
  const bool lengthKnown = m_lowerCaser.KeepsLength(name);
  const std::string* lowerName = nullptr;
  std::optional<std::uint64_t> size;
  platform::FileIdentity identity;
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    const std::string& pattern = patterns[index];
    const PatternShape shape = m_patternShapes[index];
    if (lengthKnown && RuledOut(name, pattern, shape)) {
      continue;
    }
    if (lowerName == nullptr) {
      lowerName = &m_lowerCaser.LowerCase(name);
    }
    if (shape.literal ? *lowerName == pattern : MatchWildcard(*lowerName, pattern)) {
      if (!size) {
        size = listing.Size();
        identity = listing.Identity();
        if (!identity.Known()) {
          m_unreadMatches.push_back(name);
          return;
        }
      }
      m_matches.push_back({index, name, *size, identity});
    }
  }
}

bool SearchEngine::RuledOut(const std::string& name, const std::string& pattern,
                            PatternShape shape) const {
  // A pattern without wildcards matches only the name equal to it; a pattern ending in a plain
  // character matches only names ending in that character.
  if (shape.literal && name.size() != pattern.size()) {
    return true;
  }
  return shape.endsPlain &&
         (name.empty() || m_lowerCaser.LowerCaseAscii(name.back()) != pattern.back());
}

void SearchEngine::ReportUnreadMatches(const std::string& prefix) {
  for (const std::string& name : m_unreadMatches) {
    m_context.progress.FileNotRead(prefix + '\\' + name);
  }
}

void SearchEngine::AppendMatches(const std::string& prefix, std::size_t pattern) {
  try {
    const PaintingSuspension suspension(m_context.results);
    for (const Match& match : m_matches) {
      if (StopRequested()) {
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
  } catch (const std::exception&) {
    // This pattern's scan ends here; the next pattern and the subfolders still follow.
  }
}

}  // namespace core
