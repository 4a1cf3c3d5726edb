#include "ui/main_window/LiveSearchOptions.h"

#include "core/Options.h"

namespace ui {

void LiveSearchOptions::Publish(bool allFilters, bool filesChecked,
                                const std::vector<std::string>& filterEntries) {
  const std::lock_guard lock(m_mutex);
  m_allFilters = allFilters;
  m_filesChecked = filesChecked;
  m_filterEntries = filterEntries;
  ++m_published;
}

void LiveSearchOptions::CopyTo(core::Options& options, std::vector<std::string>& filterEntries,
                               std::uint64_t& copied) const {
  const std::lock_guard lock(m_mutex);
  if (copied == m_published) {
    return;
  }
  options.AllFilters = m_allFilters;
  options.FilesChecked = m_filesChecked;
  filterEntries = m_filterEntries;
  copied = m_published;
}

}  // namespace ui
