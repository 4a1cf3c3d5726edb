#include "cli/FilterArgument.h"

#include "core/TextHelpers.h"

namespace cli {

std::string FilterArgumentProblem(const std::string& filter) {
  const std::size_t open = filter.find('(');
  const bool isEntry = open != std::string::npos;
  if (isEntry && filter.find(')', open + 1) == std::string::npos) {
    return "la parenthèse ouverte n'est pas refermée";
  }
  const std::string pattern = isEntry ? core::ExtractFilterPattern(filter) : filter;
  if (pattern.empty()) {
    return isEntry ? "aucun motif entre les parenthèses" : "le motif est vide";
  }
  // A pattern is matched against a file's name alone, never against its folders.
  const std::size_t separator = pattern.find_first_of("/\\");
  if (separator != std::string::npos) {
    return "un motif ne porte que sur le nom d'un fichier et ne peut pas contenir « " +
           std::string(1, pattern[separator]) + " »";
  }
  return {};
}

std::string InvalidFilterArgumentMessage(const std::string& filter, const std::string& problem) {
  return "Le filtre « " + filter + " » n'est pas valide : " + problem;
}

}  // namespace cli
