#pragma once

#include "cli/CommandLine.h"

namespace cli {

enum ExitStatus {
  ExitFound = 0,
  ExitNothingFound = 1,
  ExitBadUsage = 2,
  ExitDeletionFailed = 3,
  ExitInterrupted = 130,
};

// Shows the help, lists drives or filters, or searches and deletes, as the command line asks;
// the exit status.
int RunCommand(const CommandLine& commandLine, int argc, char** argv);

}  // namespace cli
