#include "core/FilterList.h"

#include <string_view>

#include "core/Options.h"
#include "core/ScrambledString.h"
#include "core/StoredStrings.h"
#include "platform/IniFile.h"
#include "platform/TextTools.h"

namespace core {

std::string FiltersFilePath(const std::string& programFolder) {
  return programFolder + "\\Vignetrix.ini";
}

FilterList FillFilterList(const Options& options, const platform::TIniFile& filtersFile) {
  FilterList list;
  if (options.Defaulft) {
    list.entries.push_back(Unscramble(BuiltInFilterEntry));
  }
  list.filtersCommandEnabled = filtersFile.FileExists();
  if (list.filtersCommandEnabled && options.Filters) {
    for (const std::string& line : filtersFile.ReadSectionValues(FiltersSection)) {
      const std::string_view trimmed = platform::Trim(line);
      const std::size_t equals = trimmed.find('=');
      if (equals == std::string_view::npos) {
        continue;
      }
      const std::string_view description = trimmed.substr(0, equals);
      const std::string_view pattern = trimmed.substr(equals + 1);
      if (!description.empty() && !pattern.empty()) {
        list.entries.push_back(std::string(description) + " (" + std::string(pattern) + ")");
      }
    }
  }
  if (list.entries.empty()) {
    list.entries.push_back(Unscramble(BuiltInFilterEntry));
  }
  list.allFiltersCommandEnabled = list.entries.size() > 1;
  list.allFiltersCommandUnchecked = list.entries.size() == 1;
  return list;
}

}  // namespace core
