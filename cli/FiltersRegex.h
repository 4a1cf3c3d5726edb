#pragma once

#include <string>
#include <vector>

#include "core/WildcardRegex.h"

namespace platform {
class Locale;
}

namespace cli {

// The patterns a search with these filters looks for, lower-cased as the search uses them: those
// of every entry searched when there are several, else the one pattern.
std::vector<std::string> SearchedPatterns(bool severalEntries,
                                          const std::vector<std::string>& searchedEntries,
                                          const std::string& pattern, platform::Locale& locale);

// Prints the patterns as one POSIX regular expression (--print-regex, --print-basic-regex) for
// the parallel walkers of very large file systems; the exit status: found, or nothing found when
// no name can match them, which standard error then says.
int PrintFiltersRegex(const std::vector<std::string>& patterns, platform::Locale& locale,
                      core::RegexSyntax syntax);

}  // namespace cli
