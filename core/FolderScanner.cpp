#include "core/FolderScanner.h"

#include <exception>
#include <optional>

#include "core/Wildcard.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"

namespace core {
namespace {

using platform::AttributeDirectory;
using platform::AttributeSystem;
using platform::AttributeVolumeLabel;

bool IsDotName(const std::string& name) {
  return name == "." || name == "..";
}

}  // namespace

FolderScanner::FolderScanner(platform::Locale& locale) : m_lowerCaser(locale) {}

void FolderScanner::Scan(platform::WalkedFolder& folder, std::span<const std::string> patterns,
                         bool withSubfolders, FolderScan& scan) {
  scan = FolderScan{};
  std::unique_ptr<platform::FolderEnumeration> listing;
  // The scan may run on a thread of its own: errors are kept for the search to report.
  try {
    listing = folder.List();
  } catch (const std::exception& error) {
    scan.error = error.what();
    return;
  }
  if (!listing) {
    scan.listingError = folder.ListingError();
    return;
  }
  scan.listed = true;
  try {
    ReadEntries(*listing, patterns, withSubfolders, scan);
  } catch (const std::exception& error) {
    scan.error = error.what();
  }
}

void FolderScanner::ReadEntries(platform::FolderEnumeration& listing,
                                std::span<const std::string> patterns, bool withSubfolders,
                                FolderScan& scan) {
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
      if (withSubfolders && !IsDotName(name) &&
          (listing.Attributes(AttributeSystem) & AttributeSystem) == 0) {
        scan.subfolders.push_back(name);
      }
      continue;
    }
    if (!patterns.empty()) {
      MatchFile(listing, name, patterns, scan);
    }
  }
}

void FolderScanner::MatchFile(platform::FolderEnumeration& listing, const std::string& name,
                              std::span<const std::string> patterns, FolderScan& scan) {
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
      }
      if (!identity.Known()) {
        scan.unread.push_back({name, listing.StatusError()});
        return;
      }
      scan.matches.push_back({index, name, *size, identity});
    }
  }
}

bool FolderScanner::RuledOut(const std::string& name, const std::string& pattern,
                             PatternShape shape) const {
  // A pattern without wildcards matches only the name equal to it; a pattern ending in a plain
  // character matches only names ending in that character.
  if (shape.literal && name.size() != pattern.size()) {
    return true;
  }
  return shape.endsPlain &&
         (name.empty() || m_lowerCaser.LowerCaseAscii(name.back()) != pattern.back());
}

}  // namespace core
