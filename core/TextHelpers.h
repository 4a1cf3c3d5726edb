#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Locale;
}

namespace core {

// The filter pattern of a filter entry "description (pattern)": the text between the first "("
// and the first ")" after it, unchanged; empty when either is missing.
std::string ExtractFilterPattern(std::string_view entry);

// The word with "s" appended when it is not empty and the count is above 1.
std::string PluralS(std::string_view word, std::int64_t count);

// "0 octet" for a count of zero or less; otherwise the exact count grouped by thousands with the
// locale's separator, then " octet" or " octets". Counts are 64-bit so that totals beyond 2 GiB
// read exactly.
std::string FormatByteCount(std::int64_t count, platform::Locale& locale);

}  // namespace core
