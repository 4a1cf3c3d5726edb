#include "core/DeletionReasons.h"

#include <cstring>

namespace core {

std::string NotRemovedReason(const platform::DeleteResult& why) {
  using Outcome = platform::DeleteResult::Outcome;
  switch (why.outcome) {
    case Outcome::NotFound:
      return "introuvable : supprimé ou renommé depuis la recherche";
    case Outcome::ReadOnly:
      return "fichier en lecture seule";
    case Outcome::Folder:
      return "c'est un dossier";
    case Outcome::Changed:
      return "a changé depuis la recherche";
    case Outcome::Removed:
    case Outcome::Refused:
      break;
  }
  if (why.systemError != 0) {
    return std::string("refusé par le système : ") + std::strerror(why.systemError);
  }
  // A trash that is not this user's, or none on the volume: no system call refused the file.
  return "la corbeille ne l'a pas pris";
}

}  // namespace core
