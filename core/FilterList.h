#pragma once

#include <string>
#include <vector>

namespace platform {
class TIniFile;
}

namespace core {

struct Options;

inline constexpr char FiltersSection[] = "Filtres";

// The filters file's DOS path: the program folder and "\Vignetrix.ini".
std::string FiltersFilePath(const std::string& programFolder);

// What the filter selector and the two filter commands become after a rebuild. The window shows
// the entries, selects the first, gives the commands these states and then runs the command of
// "Inclure tous les filtres", which copies that command's check mark into AllFilters.
struct FilterList {
  // Filter entries "description (pattern)": the built-in entry first when it is listed, then the
  // filters file's entries in file order. Never empty.
  std::vector<std::string> entries;
  // "Intégrer les filtres externes": usable exactly when the filters file exists.
  bool filtersCommandEnabled = false;
  // "Inclure tous les filtres": usable exactly when there is more than one entry; with a single
  // entry it also loses its check mark, so that AllFilters ends up false.
  bool allFiltersCommandEnabled = false;
  bool allFiltersCommandUnchecked = false;
};

// Builds the filter list from the options Defaulft and Filters and from section "Filtres" of the
// filters file (which is only read, never created). Lines without "=", or with an empty
// description or pattern, are left out without a message.
FilterList FillFilterList(const Options& options, const platform::TIniFile& filtersFile);

}  // namespace core
