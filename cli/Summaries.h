#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Locale;
}

namespace cli {

// The last line of a search on standard error: the window's "Opération terminée : 3 fichiers dans
// 1 234 octets", or, once Ctrl+C stopped it, "Recherche interrompue : " and the same counts.
std::string SearchSummaryLine(bool interrupted, std::int64_t foundCount, std::int64_t foundSize,
                              platform::Locale& locale);

// The last line of a deletion: "Opération terminée : 2 fichiers supprimés dans 2 048 octets", or
// "Suppression interrompue : " and the same counts once Ctrl+C stopped it.
std::string DeletionSummaryLine(bool interrupted, std::int64_t removedCount, std::int64_t freedSize,
                                platform::Locale& locale);

}  // namespace cli
