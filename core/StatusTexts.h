#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Locale;
}

namespace core {

// "Opération terminée : 3 fichiers dans 1 234 567 octets", or "… : Aucun fichier trouvé" when
// the result list is empty.
std::string SearchSummary(bool listEmpty, std::int64_t foundCount, std::int64_t foundTotal,
                          platform::Locale& locale);

// "Opération terminée : 2 fichiers supprimés".
std::string DeletionSummary(std::int64_t removedCount);

// The question asked before a deletion, with the warning that fits the mode.
std::string DeletionQuestion(bool useRecycleBin, bool networkDisk);

// The warnings of a search that cannot start, without their leading line break.
std::string DriveUnavailableMessage(char letter);
std::string FolderUnavailableMessage(const std::string& folder);
std::string InvalidFilterMessage(const std::string& pattern);

}  // namespace core
