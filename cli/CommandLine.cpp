#include "cli/CommandLine.h"


namespace cli {
namespace {

struct Switch {
  char shortName;
  std::string longName;
  bool CommandLine::*flag;
};

const Switch Switches[] = {
    {'a', "all-filters", &CommandLine::allFilters},
    {0, "list-filters", &CommandLine::listFilters},
    {'A', "all-drives", &CommandLine::allDrives},
    {0, "removable", &CommandLine::removableDrives},
    {0, "network", &CommandLine::networkDrives},
    {0, "drives", &CommandLine::listDrives},
    {'u', "unix-paths", &CommandLine::unixPaths},
    {'s', "size", &CommandLine::sizes},
    {'0', "null", &CommandLine::nullTerminated},
    {'d', "delete", &CommandLine::deleteFound},
    {'r', "recycle", &CommandLine::recycle},
    {0, "read-only", &CommandLine::readOnlyFiles},
    {'y', "yes", &CommandLine::assumeYes},
    {'h', "help", &CommandLine::help},
    {0, "version", &CommandLine::version},
};

struct ValueOption {
  char shortName;
  std::string longName;
  std::optional<std::string> CommandLine::*value;
};

const ValueOption ValueOptions[] = {
    {'f', "filter", &CommandLine::filter},
    {0, "filters-file", &CommandLine::filtersFile},
};

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            CommandLineError* error) {
  CommandLine result;
  const auto fail = [&](const std::string& message) {
    error->message = message;
    return std::nullopt;
  };
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      result.folders.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument[1] == '-') {
      const auto equals = argument.find('=');
      const std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
      bool known = false;
      for (const Switch& option : Switches) {
        if (option.longName == name) {
          if (equals != std::string::npos) {
            return fail("l'option « --" + name + " » ne prend pas d'argument");
          }
          result.*option.flag = true;
          known = true;
        }
      }
      for (const ValueOption& option : ValueOptions) {
        if (option.longName == name) {
          if (equals != std::string::npos) {
            result.*option.value = argument.substr(equals + 1);
          } else if (index + 1 < arguments.size()) {
            result.*option.value = arguments[++index];
          } else {
            return fail("l'option « --" + name + " » requiert un argument");
          }
          known = true;
        }
      }
      if (!known) {
        return fail("option non reconnue « " + argument + " »");
      }
      continue;
    }
    // A cluster of short options: "-asu", "-fthumbs.db", "-f thumbs.db".
    for (std::size_t position = 1; position < argument.size(); ++position) {
      const char letter = argument[position];
      bool known = false;
      for (const Switch& option : Switches) {
        if (option.shortName != 0 && option.shortName == letter) {
          result.*option.flag = true;
          known = true;
        }
      }
      for (const ValueOption& option : ValueOptions) {
        if (option.shortName != 0 && option.shortName == letter) {
          if (position + 1 < argument.size()) {
            result.*option.value = argument.substr(position + 1);
          } else if (index + 1 < arguments.size()) {
            result.*option.value = arguments[++index];
          } else {
            return fail(std::string("l'option « -") + letter + " » requiert un argument");
          }
          position = argument.size();
          known = true;
        }
      }
      if (!known) {
        return fail(std::string("option invalide -- « ") + letter + " »");
      }
    }
  }
  if (result.recycle && !result.deleteFound) {
    return fail("l'option « --recycle » ne s'emploie qu'avec « --delete »");
  }
  if (result.readOnlyFiles && !result.deleteFound) {
    return fail("l'option « --read-only » ne s'emploie qu'avec « --delete »");
  }
  if (result.allDrives && !result.folders.empty()) {
    return fail("« --all-drives » et un dossier s'excluent");
  }
  return result;
}

std::string UsageText() {
  return "Utilisation : vignetrix-cli [OPTION]... [DOSSIER]...\n"
         "Cherche dans chaque DOSSIER (par défaut, le dossier courant) et ses sous-dossiers les\n"
         "fichiers qui répondent au filtre, et les supprime sur demande.\n"
         "DOSSIER s'écrit en chemin DOS (C:\\DATA) ou Unix (/home/moi/Images).\n"
         "\n"
         "  -f, --filter TEXTE       filtre « Description (motif) » ou motif seul (*.db)\n"
         "  -a, --all-filters        utiliser tous les filtres\n"
         "      --filters-file FICHIER  fichier des filtres (par défaut Vignetrix.ini\n"
         "                           à côté du programme)\n"
         "      --list-filters       afficher les filtres et quitter\n"
         "  -A, --all-drives         chercher sur toutes les unités\n"
         "      --removable          avec -A, inclure les unités amovibles\n"
         "      --network            avec -A, inclure les lecteurs réseau\n"
         "      --drives             afficher les unités et quitter\n"
         "  -u, --unix-paths         afficher les chemins Unix\n"
         "  -s, --size               afficher la taille avant chaque chemin\n"
         "  -0, --null               terminer chaque ligne par un caractère NUL\n"
         "  -d, --delete             supprimer définitivement les fichiers trouvés\n"
         "  -r, --recycle            avec -d, mettre les fichiers à la corbeille\n"
         "      --read-only          avec -d, supprimer aussi les fichiers en lecture seule\n"
         "  -y, --yes                supprimer sans demander de confirmation\n"
         "  -h, --help               afficher cette aide et quitter\n"
         "      --version            afficher la version et quitter\n"
         "\n"
         "Code de sortie : 0 fichiers trouvés (et supprimés), 1 aucun fichier trouvé,\n"
         "2 erreur d'utilisation ou unité, dossier ou filtre indisponible,\n"
         "3 suppressions en échec, 130 interruption.\n";
}

std::string VersionText() { return "vignetrix-cli 2.4.0\n"; }

}  // namespace cli
