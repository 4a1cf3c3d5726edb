/*
 * Words the closing line of a search or deletion, leaving finished searches to core::SearchSummary
 * and building the interrupted forms here from a file count and a size.
 */
#include "cli/Summaries.h"

#include "core/StatusTexts.h"
#include "core/TextHelpers.h"

namespace cli {
namespace {

std::string FileCount(std::int64_t count) {
  return std::to_string(count) + core::PluralS(" fichier", count);
}

}  // namespace

std::string SearchSummaryLine(bool interrupted, std::int64_t foundCount, std::int64_t foundSize,
                              platform::Locale& locale) {
  if (!interrupted) {
    return core::SearchSummary(foundCount == 0, foundCount, foundSize, locale);
  }
  // With nothing found the size is left out: "Recherche interrompue : aucun fichier trouvé".
  const std::string found =
      foundCount == 0 ? "aucun fichier trouvé"
                      : FileCount(foundCount) + " dans " + core::FormatByteCount(foundSize, locale);
  return "Recherche interrompue : " + found;
}

std::string DeletionSummaryLine(bool interrupted, std::int64_t removedCount, std::int64_t freedSize,
                                platform::Locale& locale) {
  // Shared by both endings, so the freed size is given even when no file was removed.
  const std::string freed = " dans " + core::FormatByteCount(freedSize, locale);
  if (!interrupted) {
    return core::DeletionSummary(removedCount) + freed;
  }
  return "Suppression interrompue : " + FileCount(removedCount) +
         core::PluralS(" supprimé", removedCount) + freed;
}

}  // namespace cli
