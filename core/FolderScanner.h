#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/NameLowerCaser.h"
#include "platform/FileIdentity.h"

namespace platform {
class FolderEnumeration;
class Locale;
class WalkedFolder;
}  // namespace platform

namespace core {

// What a search needs of one folder, read in one go: its subfolders to enter, in the listing's
// order and without the system ones, and its files that match a pattern, with their sizes and
// identities.
struct FolderScan {
  struct Match {
    std::size_t pattern = 0;  // index among the patterns the folder was read with
    std::string name;
    std::uint64_t size = 0;
    platform::FileIdentity identity;
  };

  bool listed = false;
  // The system's error when it could not be listed; 0 when it is not known.
  int listingError = 0;
  // The message of an error that listing or reading it raised; empty when none did. The folder
  // ends there: what was read before it stands.
  std::string error;
  // Matches whose status could not be read, even on a second try: left out, since no deletion
  // could tell them from files put in their place.
  struct Unread {
    std::string name;
    int systemError = 0;  // 0 when it is not known
  };
  std::vector<Unread> unread;
  std::vector<std::string> subfolders;
  std::vector<Match> matches;
};

// Reads folders for a search. One scanner serves one thread.
class FolderScanner {
 public:
  explicit FolderScanner(platform::Locale& locale);

  // The patterns are lower-cased and not empty.
  void Scan(platform::WalkedFolder& folder, std::span<const std::string> patterns,
            bool withSubfolders, FolderScan& scan);

 private:
  struct PatternShape {
    bool literal = false;    // no wildcard at all
    bool endsPlain = false;  // its last character is neither "*" nor "?"
  };

  void ReadEntries(platform::FolderEnumeration& listing, std::span<const std::string> patterns,
                   bool withSubfolders, FolderScan& scan);
  void MatchFile(platform::FolderEnumeration& listing, const std::string& name,
                 std::span<const std::string> patterns, FolderScan& scan);
  // True when a name that keeps its length once lower-cased cannot match the pattern, which is
  // then known without lower-casing it.
  bool RuledOut(const std::string& name, const std::string& pattern, PatternShape shape) const;

  NameLowerCaser m_lowerCaser;
  std::vector<PatternShape> m_patternShapes;  // one per pattern the folder is read with
};

}  // namespace core
