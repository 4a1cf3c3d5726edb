#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

// What the command line asks for.
struct CommandLine {
  std::vector<std::string> folders;  // DOS or Unix paths, in the order given
  std::vector<std::string> filters;  // each -f, in the order given
  bool allFilters = false;
  std::optional<std::string> filtersFile;
  bool listFilters = false;
  bool allDrives = false;
  bool removableDrives = false;
  bool networkDrives = false;
  bool listDrives = false;
  bool unixPaths = false;
  bool sizes = false;
  bool nullTerminated = false;
  bool deleteFound = false;
  bool recycle = false;
  bool permanentNetwork = false;
  bool readOnlyFiles = false;
  bool assumeYes = false;
  std::optional<std::string> outputList;  // --output-list
  std::optional<std::string> deleteList;  // --delete-list, which also sets deleteFound
  std::optional<std::string> logFile;     // --log
  bool printRegex = false;                // extended syntax
  bool printBasicRegex = false;           // basic syntax
  bool help = false;
  bool version = false;

  bool operator==(const CommandLine&) const = default;
};

struct CommandLineError {
  std::string message;
};

// Reads the arguments (the program's name left out); an error names the argument at fault.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            CommandLineError* error);

// The help; `filtersFile` names the filters file this copy reads when none is given.
std::string UsageText(const std::string& filtersFile);
std::string VersionText();

}  // namespace cli
