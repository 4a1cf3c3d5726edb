#include "cli/FiltersRegex.h"

#include <cstdio>

#include "cli/RunCommand.h"
#include "core/TextHelpers.h"
#include "platform/Locale.h"

namespace cli {

std::vector<std::string> SearchedPatterns(bool severalEntries,
                                          const std::vector<std::string>& searchedEntries,
                                          const std::string& pattern, platform::Locale& locale) {
  if (!severalEntries) {
    return {pattern};
  }
  std::vector<std::string> patterns;
  for (const std::string& entry : searchedEntries) {
    patterns.push_back(locale.ToLower(core::ExtractFilterPattern(entry)));
  }
  return patterns;
}

int PrintFiltersRegex(const std::vector<std::string>& patterns, platform::Locale& locale,
                      core::RegexSyntax syntax) {
  const std::string expression =
      core::WildcardRegex(patterns, core::LowerCasePreimages(locale), syntax);
  std::printf("%s\n", expression.c_str());
  if (expression == core::RegexMatchingNothing(syntax)) {
    std::fprintf(stderr, "vignetrix-cli: aucun nom de fichier ne répond à ces filtres\n");
    return ExitNothingFound;
  }
  return ExitFound;
}

}  // namespace cli
