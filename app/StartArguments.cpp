#include "app/StartArguments.h"

namespace app {

StartArguments ReadStartArguments(const std::vector<std::string>& arguments) {
  StartArguments result;
  bool optionsEnded = false;
  bool folderGiven = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      result.help = true;
    } else if (!optionsEnded && argument == "--version") {
      result.version = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      result.error = "option non reconnue « " + argument + " »";
    } else if (folderGiven) {
      result.error = "un seul DOSSIER peut être donné (« " + argument + " » en plus)";
    } else if (argument.empty()) {
      result.error = "un DOSSIER vide ne nomme aucun dossier (« . » nomme le dossier courant)";
    } else {
      result.folder = argument;
      folderGiven = true;
    }
  }
  return result;
}

std::string UsageText() {
  return "Utilisation : vignetrix [DOSSIER]\n"
         "Ouvre la fenêtre de Vignetrix, qui débarrasse les dossiers des caches de vignettes\n"
         "et des autres fichiers que désigne un filtre.\n"
         "DOSSIER, en chemin DOS (C:\\DATA) ou Unix, est sélectionné au démarrage à la place du\n"
         "dossier mémorisé, pour cette seule exécution.\n"
         "\n"
         "  -h, --help     afficher cette aide et quitter\n"
         "      --version  afficher la version et quitter\n"
         "\n"
         "Pour les scripts et les nettoyages planifiés : vignetrix-cli --help.\n";
}

std::string VersionText() {
  return "vignetrix " VIGNETRIX_VERSION "\n";
}

}  // namespace app
