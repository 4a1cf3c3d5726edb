#pragma once

#include <string>

namespace cli {

// What keeps a filter given with -f from ever matching, in words for the user; empty when the
// filter is sound. The filter is an entry "Description (pattern)" or a bare pattern.
std::string FilterArgumentProblem(const std::string& filter);

// The message that refuses a filter, naming the filter and its problem.
std::string InvalidFilterArgumentMessage(const std::string& filter, const std::string& problem);

}  // namespace cli
