#include "cli/CommandLine.h"

#include <algorithm>

namespace cli {
namespace {

struct Switch {
  char shortName;
  std::string longName;
  bool CommandLine::*flag;
};

const Switch Switches[] = {
    {'a', "all-filters", &CommandLine::allFilters}, {0, "list-filters", &CommandLine::listFilters},
    {'A', "all-drives", &CommandLine::allDrives},   {0, "removable", &CommandLine::removableDrives},
    {0, "network", &CommandLine::networkDrives},    {0, "drives", &CommandLine::listDrives},
    {'u', "unix-paths", &CommandLine::unixPaths},   {'s', "size", &CommandLine::sizes},
    {'0', "null", &CommandLine::nullTerminated},    {'d', "delete", &CommandLine::deleteFound},
    {'r', "recycle", &CommandLine::recycle},        {0, "read-only", &CommandLine::readOnlyFiles},
    {'y', "yes", &CommandLine::assumeYes},          {'h', "help", &CommandLine::help},
    {0, "version", &CommandLine::version},
};

struct ValueOption {
  char shortName;
  std::string longName;
  void (*store)(CommandLine& line, std::string value);
};

const ValueOption ValueOptions[] = {
    {'f', "filter",
     [](CommandLine& line, std::string value) { line.filters.push_back(std::move(value)); }},
    {0, "filters-file",
     [](CommandLine& line, std::string value) { line.filtersFile = std::move(value); }},
};

// An option that means something only beside another.
struct Companion {
  bool CommandLine::*flag;
  std::string name;
  bool CommandLine::*needed;
  std::string neededName;
};

const Companion Companions[] = {
    {&CommandLine::recycle, "--recycle", &CommandLine::deleteFound, "--delete"},
    {&CommandLine::readOnlyFiles, "--read-only", &CommandLine::deleteFound, "--delete"},
    {&CommandLine::assumeYes, "--yes", &CommandLine::deleteFound, "--delete"},
    {&CommandLine::removableDrives, "--removable", &CommandLine::allDrives, "--all-drives"},
    {&CommandLine::networkDrives, "--network", &CommandLine::allDrives, "--all-drives"},
};

// The options of the help text: the option, then what it does, one entry per line.
struct HelpLine {
  std::string option;
  std::string description;
};

const HelpLine HelpLines[] = {
    {"-f, --filter TEXTE", "filtre « Description (motif) » ou motif seul (*.db) ;"},
    {"", "répétée, chaque filtre est cherché"},
    {"-a, --all-filters", "utiliser tous les filtres"},
    {"    --filters-file FICHIER", "fichier des filtres (par défaut Vignetrix.ini"},
    {"", "à côté du programme)"},
    {"    --list-filters", "afficher les filtres et quitter"},
    {"-A, --all-drives", "chercher sur toutes les unités"},
    {"    --removable", "avec -A, inclure les unités amovibles"},
    {"    --network", "avec -A, inclure les lecteurs réseau"},
    {"    --drives", "afficher les unités et quitter"},
    {"-u, --unix-paths", "afficher les chemins Unix"},
    {"-s, --size", "afficher la taille avant chaque chemin"},
    {"-0, --null", "terminer chaque ligne par un caractère NUL"},
    {"-d, --delete", "supprimer définitivement les fichiers trouvés"},
    {"-r, --recycle", "avec -d, mettre les fichiers à la corbeille"},
    {"    --read-only", "avec -d, supprimer aussi les fichiers en lecture seule"},
    {"-y, --yes", "avec -d, supprimer sans demander de confirmation"},
    {"-h, --help", "afficher cette aide et quitter"},
    {"    --version", "afficher la version et quitter"},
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
      const std::string name =
          argument.substr(2, equals == std::string::npos ? equals : equals - 2);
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
            option.store(result, argument.substr(equals + 1));
          } else if (index + 1 < arguments.size()) {
            option.store(result, arguments[++index]);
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
            option.store(result, argument.substr(position + 1));
          } else if (index + 1 < arguments.size()) {
            option.store(result, arguments[++index]);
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
  for (const Companion& companion : Companions) {
    if (result.*companion.flag && !(result.*companion.needed)) {
      return fail("l'option « " + companion.name + " » ne s'emploie qu'avec « " +
                  companion.neededName + " »");
    }
  }
  if (result.allDrives && !result.folders.empty()) {
    return fail("« --all-drives » et un dossier s'excluent");
  }
  return result;
}

std::string UsageText() {
  std::size_t width = 0;
  for (const HelpLine& line : HelpLines) {
    width = std::max(width, line.option.size());
  }
  std::string options;
  for (const HelpLine& line : HelpLines) {
    options += "  " + line.option + std::string(width + 2 - line.option.size(), ' ') +
               line.description + '\n';
  }
  return "Utilisation : vignetrix-cli [OPTION]... [DOSSIER]...\n"
         "Cherche dans chaque DOSSIER (par défaut, le dossier courant) et ses sous-dossiers les\n"
         "fichiers qui répondent au filtre, et les supprime sur demande.\n"
         "DOSSIER s'écrit en chemin DOS (C:\\DATA) ou Unix (/home/moi/Images).\n"
         "\n" +
         options +
         "\n"
         "Code de sortie : 0 fichiers trouvés (et supprimés, ou suppression annulée),\n"
         "1 aucun fichier trouvé, 2 erreur d'utilisation ou unité, dossier ou filtre\n"
         "indisponible, 3 suppressions en échec, 130 interruption.\n";
}

std::string VersionText() {
  return "vignetrix-cli " VIGNETRIX_VERSION "\n";
}

}  // namespace cli
