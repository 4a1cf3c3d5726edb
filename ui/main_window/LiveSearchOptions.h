#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace core {
struct Options;
}

namespace ui {

// The options a search reads again at each folder: AllFilters, FilesChecked and the filter
// entries. The window's menu changes them on the window's thread while a search's worker reads
// them on its own; each side keeps its own copy, and they meet here.
class LiveSearchOptions {
 public:
  // The window's side: what its menu now says.
  void Publish(bool allFilters, bool filesChecked, const std::vector<std::string>& filterEntries);

  // The worker's side. Copies into `options` (its AllFilters and FilesChecked) and
  // `filterEntries` what was published since the copy marked `copied`, then marks it; a copy
  // marked 0 has copied nothing yet.
  void CopyTo(core::Options& options, std::vector<std::string>& filterEntries,
              std::uint64_t& copied) const;

 private:
  mutable std::mutex m_mutex;
  bool m_allFilters = false;
  bool m_filesChecked = true;
  std::vector<std::string> m_filterEntries;
  std::uint64_t m_published = 1;
};

}  // namespace ui
