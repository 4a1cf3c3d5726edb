/*
 * Turns the command line into a StartArguments in a single pass and supplies the help and version
 * texts. The pass never stops early, so help, version and a folder can all be set together, and
 * the caller decides which one wins.
 */
#include "app/StartArguments.h"

#include "core/SystemHelpers.h"

namespace app {

StartArguments ReadStartArguments(const std::vector<std::string>& arguments) {
  StartArguments result;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // A lone "-" is too short to be an option and so can be the folder.
    const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    // Only the first position is skipped: "/noversion" further on has no leading dash and would be
    // taken as the folder.
    if (index == 0 && core::IsModernFontSwitch(argument)) {
      continue;
    }
    // After this, "-- -photos" gives the folder "-photos".
    if (option && argument == "--") {
      optionsEnded = true;
    } else if (option && (argument == "--help" || argument == "-h")) {
      result.help = true;
    } else if (option && argument == "--version") {
      result.version = true;
    } else if (!option && !argument.empty() && result.folder.empty()) {
      result.folder = argument;
    }
  }
  return result;
}

std::string UsageText() {
  return "Utilisation : vignetrix [/noversion] [DOSSIER]\n"
         "Ouvre la fenêtre de Vignetrix, qui débarrasse les dossiers des caches de vignettes\n"
         "et des autres fichiers que désigne un filtre.\n"
         "DOSSIER, en chemin DOS (C:\\DATA) ou Unix, est sélectionné au démarrage à la place du\n"
         "dossier mémorisé, pour cette seule exécution.\n"
         "\n"
         "  /noversion     en premier argument : l'interface prend la police Verdana\n"
         "  -h, --help     afficher cette aide et quitter\n"
         "      --version  afficher la version et quitter\n"
         "\n"
         "Pour les scripts et les nettoyages planifiés : vignetrix-cli --help.\n";
}

std::string VersionText() {
  return "vignetrix " VIGNETRIX_VERSION "\n";
}

}  // namespace app
