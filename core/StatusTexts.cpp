#include "core/StatusTexts.h"

#include "core/TextHelpers.h"

namespace core {

namespace {
const std::string Finished = "Opération terminée : ";
}

std::string SearchSummary(bool listEmpty, std::int64_t foundCount, std::int64_t foundTotal,
                          platform::Locale& locale) {
  if (listEmpty) {
    return Finished + "Aucun fichier trouvé";
  }
  return Finished + std::to_string(foundCount) + PluralS(" fichier", foundCount) + " dans " +
         FormatByteCount(foundTotal, locale);
}

std::string DeletionSummary(std::int64_t removedCount) {
  return Finished + std::to_string(removedCount) + PluralS(" fichier", removedCount) +
         PluralS(" supprimé", removedCount);
}

std::string DeletionQuestion(bool useRecycleBin, bool networkDisk) {
  std::string question = "Voulez-vous supprimer tous les fichiers sélectionnés ?";
  question += useRecycleBin ? "\n\rLes fichiers locaux seront placés dans la corbeille Windows."
                            : "\n\rAttention, tous les fichiers seront définitivement supprimés.";
  if (useRecycleBin && networkDisk) {
    question += "\n\r\n\rAttention, les fichiers réseau seront définitivement supprimés.";
  }
  return question;
}

std::string DriveUnavailableMessage(char letter) {
  return std::string("L'unité ") + letter + ": n'est pas disponible";
}

std::string FolderUnavailableMessage(const std::string& folder) {
  return "Le dossier " + folder + " n'est pas disponible";
}

std::string InvalidFilterMessage(const std::string& pattern) {
  return "Le filtre (" + pattern + ") n'est pas valide";
}

}  // namespace core
