/*
 * Turns the program's arguments into a CommandLine, or into one French message for the first
 * problem found, and builds the help and version texts. ParseCommandLine works in two stages:
 * ArgumentReader fills the line by looking options up in the Options table, then
 * CombinationProblem checks the filled line as a whole, whatever order the options were typed in.
 * In both stages an empty text means success. The help has a table of its own, HelpLines, so a new
 * option goes there as well as in Options.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {
namespace {

// A switch sets its flag; any other option stores the value that follows it.
struct Option {
  char shortName;  // 0 for an option that has only its long name
  std::string_view longName;
  // Exactly one of flag and store is set in each row. The readers test flag first and otherwise
  // call store without a null check, so a row with neither would crash.
  bool CommandLine::*flag;
  void (*store)(CommandLine& line, std::string value);
};

// --filter adds to a list and can be repeated; the other options with a value overwrite it, so
// --log a --log b keeps only b. The lambdas capture nothing, which lets them convert to plain
// function pointers.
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
    {0, "permanent-network", &CommandLine::permanentNetwork, nullptr},
    {0, "read-only", &CommandLine::readOnlyFiles, nullptr},
    {'y', "yes", &CommandLine::assumeYes, nullptr},
    {0, "output-list", nullptr,
     [](CommandLine& line, std::string value) { line.outputList = std::move(value); }},
    // Deleting what a list names is a deletion: -r, --read-only and -y go with it as with -d.
    {0, "delete-list", nullptr,
     [](CommandLine& line, std::string value) {
       line.deleteList = std::move(value);
       // Without this flag the Companions check would refuse --delete-list x -y, since --yes needs
       // deleteFound.
       line.deleteFound = true;
     }},
    {0, "log", nullptr,
     [](CommandLine& line, std::string value) { line.logFile = std::move(value); }},
    {0, "print-regex", &CommandLine::printRegex, nullptr},
    {0, "print-basic-regex", &CommandLine::printBasicRegex, nullptr},
    {'h', "help", &CommandLine::help, nullptr},
    {0, "version", &CommandLine::version, nullptr},
};

// The name comes without its dashes and must match in full: all-d does not find all-drives.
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
  // Rows with only a long name hold 0 as their short name, so a NUL character would match the
  // first of them; the test on 0 refuses it. The digit '0' of --null is a different value and
  // passes.
  return shortName == 0 || found == std::end(Options) ? nullptr : found;
}

// An option that means something only beside another.
struct Companion {
  // The rule is broken when flag is set and needed is not. The names serve only the message, which
  // shows the long form even if the short one was typed.
  bool CommandLine::*flag;
  std::string name;
  bool CommandLine::*needed;
  std::string neededName;
};

// Rules are tried from top to bottom and the first one broken is reported. They chain: with -r
// --permanent-network and no -d, the message is about --recycle lacking --delete.
const Companion Companions[] = {
    {&CommandLine::recycle, "--recycle", &CommandLine::deleteFound, "--delete"},
    {&CommandLine::permanentNetwork, "--permanent-network", &CommandLine::recycle, "--recycle"},
    {&CommandLine::readOnlyFiles, "--read-only", &CommandLine::deleteFound, "--delete"},
    {&CommandLine::assumeYes, "--yes", &CommandLine::deleteFound, "--delete"},
    {&CommandLine::removableDrives, "--removable", &CommandLine::allDrives, "--all-drives"},
    {&CommandLine::networkDrives, "--network", &CommandLine::allDrives, "--all-drives"},
};

// The options of the help text: the option, then what it does, one entry per line.
struct HelpLine {
  // Empty on a line that continues the description above it.
  std::string option;
  std::string description;
};

std::vector<HelpLine> HelpLines(const std::string& filtersFile) {
  return {
      {"-f, --filter TEXTE", "filtre « Description (motif) » ou motif seul (*.db) ;"},
      {"", "répétée, chaque filtre est cherché"},
      {"-a, --all-filters", "utiliser tous les filtres"},
      {"    --filters-file FICHIER", "fichier des filtres ; par défaut, celui de cette"},
      {"", "copie du programme :"},
      {"", filtersFile},
      {"    --list-filters", "afficher les filtres et quitter"},
      {"-A, --all-drives", "chercher sur toutes les unités"},
      {"    --removable", "avec -A, inclure les unités amovibles"},
      {"    --network", "avec -A, inclure les lecteurs réseau"},
      {"    --drives", "afficher les unités et quitter"},
      {"-u, --unix-paths", "afficher les chemins Unix"},
      {"-s, --size", "afficher la taille avant chaque chemin"},
      {"-0, --null", "terminer chaque ligne par un caractère NUL"},
      {"-d, --delete", "supprimer définitivement les fichiers trouvés"},
      {"-r, --recycle", "avec -d, mettre les fichiers à la corbeille ; un lecteur"},
      {"", "réseau n'en a pas : sans question, ses fichiers"},
      {"", "sont laissés"},
      {"    --permanent-network", "avec -d -r, supprimer définitivement les fichiers"},
      {"", "des lecteurs réseau, même sans question"},
      {"    --read-only", "avec -d, supprimer aussi les fichiers en lecture seule"},
      {"-y, --yes", "avec -d, supprimer sans demander de confirmation"},
      {"    --output-list FICHIER", "écrire les fichiers trouvés dans une liste à relire"},
      {"", "(JSON Lines : chemin, taille, identité)"},
      {"    --delete-list FICHIER", "supprimer les fichiers de la liste, chacun seulement"},
      {"", "s'il est encore celui qui a été listé"},
      {"    --log FICHIER", "avec -d ou --delete-list, ajouter au journal une ligne"},
      {"", "par fichier traité (ce qu'il est devenu, et pourquoi)"},
      {"    --print-regex", "afficher les filtres en une expression régulière POSIX"},
      {"", "étendue sur le nom (find, grep -E, GPFS) et quitter"},
      {"    --print-basic-regex", "la même en syntaxe de base GNU (dfind, drm)"},
      {"-h, --help", "afficher cette aide et quitter"},
      {"    --version", "afficher la version et quitter"},
  };
}

// Reads the arguments in order into a command line; each step answers the message of the first
// problem it meets, or an empty text.
class ArgumentReader {
 public:
  // Keeps a reference, not a copy: the vector must outlive the reader. Nothing rewinds m_index, so
  // one reader serves for one Read.
  explicit ArgumentReader(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

  std::string Read(CommandLine& line);

 private:
  std::string ReadLongOption(const std::string& argument, CommandLine& line);
  // A cluster of short options: "-asu", "-fthumbs.db", "-f thumbs.db".
  std::string ReadShortOptions(const std::string& argument, CommandLine& line);
  // The argument after the current one, taken as an option's value; nothing at the end.
  std::optional<std::string> TakeNextArgument();

  const std::vector<std::string>& m_arguments;
  // Shared by Read and TakeNextArgument: taking a value moves the index on, so the loop does not
  // meet that value again as a folder or an option.
  std::size_t m_index = 0;
};

std::string ArgumentReader::Read(CommandLine& line) {
  bool optionsEnded = false;
  for (; m_index < m_arguments.size(); ++m_index) {
    const std::string& argument = m_arguments[m_index];
    std::string problem;
    // A lone "-" or an empty argument is shorter than two characters and counts as a folder, as
    // does everything after "--", even -d. That lets a folder name begin with a dash.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.folders.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument[1] == '-') {
      problem = ReadLongOption(argument, line);
    } else {
      problem = ReadShortOptions(argument, line);
    }
    if (!problem.empty()) {
      return problem;
    }
  }
  return {};
}

std::string ArgumentReader::ReadLongOption(const std::string& argument, CommandLine& line) {
  const auto equals = argument.find('=');
  // For --filter=*.db, equals is 8, so the name is the 6 characters from position 2: filter.
  // Without an equals sign, npos as the length takes the rest.
  const std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
  const Option* option = FindOption(name);
  if (option == nullptr) {
    return "option non reconnue « " + argument + " »";
  }
  if (option->flag != nullptr) {
    if (equals != std::string::npos) {
      return "l'option « --" + name + " » ne prend pas d'argument";
    }
    line.*option->flag = true;
    return {};
  }
  // Only the first equals sign splits the argument, so a value may contain others. --filter= gives
  // an empty value and does not take the next argument.
  std::optional<std::string> value =
      equals != std::string::npos ? argument.substr(equals + 1) : TakeNextArgument();
  if (!value) {
    return "l'option « --" + name + " » requiert un argument";
  }
  option->store(line, std::move(*value));
  return {};
}

std::string ArgumentReader::ReadShortOptions(const std::string& argument, CommandLine& line) {
  // -sf*.db sets the size flag at position 1, then finds f at position 2 and takes the text from
  // position 3, *.db, as its value.
  for (std::size_t position = 1; position < argument.size(); ++position) {
    const char letter = argument[position];
    const Option* option = FindOption(letter);
    if (option == nullptr) {
      return std::string("option invalide -- « ") + letter + " »";
    }
    if (option->flag != nullptr) {
      line.*option->flag = true;
      continue;
    }
    // The rest of the cluster is the value, or else the next argument.
    std::optional<std::string> value =
        position + 1 < argument.size() ? argument.substr(position + 1) : TakeNextArgument();
    if (!value) {
      return std::string("l'option « -") + letter + " » requiert un argument";
    }
    option->store(line, std::move(*value));
    break;
  }
  return {};
}

std::optional<std::string> ArgumentReader::TakeNextArgument() {
  if (m_index + 1 >= m_arguments.size()) {
    return std::nullopt;
  }
  // Taken as it is, even with a leading dash: -f -a makes -a the filter and does not set
  // allFilters.
  return m_arguments[++m_index];
}

// What the reviewed lists, the log and the expression of the filters go with.
std::string ListCombinationProblem(const CommandLine& line) {
  if (line.deleteList && (!line.folders.empty() || line.allDrives || !line.filters.empty() ||
                          line.allFilters || line.outputList)) {
    return "« --delete-list » supprime ce que la liste nomme : ni dossier, ni unité, ni filtre, "
           "ni autre liste";
  }
  // --delete-list is caught here too, through the deleteFound it sets. Filter options are allowed,
  // as they choose what is printed.
  if ((line.printRegex || line.printBasicRegex) &&
      (line.deleteFound || line.outputList || line.logFile || !line.folders.empty() ||
       line.allDrives)) {
    return "« --print-regex » n'affiche que l'expression des filtres : ni dossier, ni liste, ni "
           "suppression";
  }
  if (line.logFile && !line.deleteFound) {
    return "l'option « --log » ne s'emploie qu'avec « --delete » ou « --delete-list »";
  }
  return {};
}

// Options that each read well but do not go together.
std::string CombinationProblem(const CommandLine& line) {
  for (const Companion& companion : Companions) {
    if (line.*companion.flag && !(line.*companion.needed)) {
      return "l'option « " + companion.name + " » ne s'emploie qu'avec « " + companion.neededName +
             " »";
    }
  }
  if (line.allDrives && !line.folders.empty()) {
    return "« --all-drives » et un dossier s'excluent";
  }
  return ListCombinationProblem(line);
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            CommandLineError* error) {
  CommandLine line;
  std::string problem = ArgumentReader(arguments).Read(line);
  // Combinations are judged only on a line read in full: after a reading problem, a companion that
  // seems missing may just not have been reached.
  if (problem.empty()) {
    problem = CombinationProblem(line);
  }
  if (!problem.empty()) {
    // error is written only on failure and is not tested for null, so the caller must pass a valid
    // pointer.
    error->message = problem;
    return std::nullopt;
  }
  return line;
}

std::string UsageText(const std::string& filtersFile) {
  const std::vector<HelpLine> lines = HelpLines(filtersFile);
  std::size_t width = 0;
  for (const HelpLine& line : lines) {
    // Sizes are in bytes, which equal columns here because the option texts are plain ASCII. The
    // accented descriptions end the line and need no padding.
    width = std::max(width, line.option.size());
  }
  std::string options;
  for (const HelpLine& line : lines) {
    // width is the largest size, so this unsigned count never drops below 2. With the present
    // table width is 26, and "-h, --help", 10 characters long, gets 18 spaces.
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
         "indisponible, 3 des fichiers trouvés restent (suppression en échec, ou laissés\n"
         "sur un lecteur réseau), 130 interruption.\n";
}

std::string VersionText() {
  // VIGNETRIX_VERSION has to be a string literal, since the neighbouring literals are joined into
  // one at compile time.
  return "vignetrix-cli " VIGNETRIX_VERSION "\n";
}

}  // namespace cli
