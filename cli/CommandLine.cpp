#include "cli/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace cli {
namespace {

// A switch sets its flag; any other option stores the value that follows it.
struct Option {
  char shortName;  // 0 for an option that has only its long name
  std::string_view longName;
  bool CommandLine::*flag;
  void (*store)(CommandLine& line, std::string value);
};

const Option Options[] = {
    {'f', "filter", nullptr,
     [](CommandLine& line, std::string value) { line.filters.push_back(std::move(value)); }},
    {0, "filters-file", nullptr,
     [](CommandLine& line, std::string value) { line.filtersFile = std::move(value); }},
    {'a', "all-filters", &CommandLine::allFilters, nullptr},
    {0, "list-filters", &CommandLine::listFilters, nullptr},
    {'A', "all-drives", &CommandLine::allDrives, nullptr},
    {0, "removable", &CommandLine::removableDrives, nullptr},
    {0, "network", &CommandLine::networkDrives, nullptr},
    {0, "drives", &CommandLine::listDrives, nullptr},
    {'u', "unix-paths", &CommandLine::unixPaths, nullptr},
    {'s', "size", &CommandLine::sizes, nullptr},
    {'0', "null", &CommandLine::nullTerminated, nullptr},
    {'d', "delete", &CommandLine::deleteFound, nullptr},
    {'r', "recycle", &CommandLine::recycle, nullptr},
    {0, "read-only", &CommandLine::readOnlyFiles, nullptr},
    {'y', "yes", &CommandLine::assumeYes, nullptr},
    {'h', "help", &CommandLine::help, nullptr},
    {0, "version", &CommandLine::version, nullptr},
};

const Option* FindOption(std::string_view longName) {
  const auto found =
      std::find_if(std::begin(Options), std::end(Options),
                   [&](const Option& option) { return option.longName == longName; });
  return found == std::end(Options) ? nullptr : found;
}

const Option* FindOption(char shortName) {
  const auto found =
      std::find_if(std::begin(Options), std::end(Options),
                   [&](const Option& option) { return option.shortName == shortName; });
  return shortName == 0 || found == std::end(Options) ? nullptr : found;
}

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
      const Option* option = FindOption(name);
      if (option == nullptr) {
        return fail("option non reconnue « " + argument + " »");
      }
      if (option->flag != nullptr) {
        if (equals != std::string::npos) {
          return fail("l'option « --" + name + " » ne prend pas d'argument");
        }
        result.*option->flag = true;
      } else if (equals != std::string::npos) {
        option->store(result, argument.substr(equals + 1));
      } else if (index + 1 < arguments.size()) {
        option->store(result, arguments[++index]);
      } else {
        return fail("l'option « --" + name + " » requiert un argument");
      }
      continue;
    }
    // A cluster of short options: "-asu", "-fthumbs.db", "-f thumbs.db".
    for (std::size_t position = 1; position < argument.size(); ++position) {
      const char letter = argument[position];
      const Option* option = FindOption(letter);
      if (option == nullptr) {
        return fail(std::string("option invalide -- « ") + letter + " »");
      }
      if (option->flag != nullptr) {
        result.*option->flag = true;
      } else if (position + 1 < argument.size()) {
        option->store(result, argument.substr(position + 1));
        break;
      } else if (index + 1 < arguments.size()) {
        option->store(result, arguments[++index]);
      } else {
        return fail(std::string("l'option « -") + letter + " » requiert un argument");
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
         "DOSSIER s'écrit en chemin DOS (C:\\DATA) ou Unix (/home/moi/Images). Les lettres\n"
         "d'unité suivent les montages et changent quand une unité arrive ou part : dans un\n"
         "script, préférez les chemins Unix.\n"
         "Les motifs ont leurs propres règles, pas celles du shell (voir le README).\n"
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
