#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/RunCommand.h"
#include "cli/WorkProcess.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  cli::CommandLineError error;
  const auto commandLine = cli::ParseCommandLine(arguments, &error);
  if (!commandLine) {
    std::fprintf(stderr,
                 "vignetrix-cli: %s\nSaisissez « vignetrix-cli --help » pour plus "
                 "d'informations.\n",
                 error.message.c_str());
    return cli::ExitBadUsage;
  }
  if (commandLine->version && !commandLine->help) {
    std::fputs(cli::VersionText().c_str(), stdout);
    return 0;
  }
  return cli::RunInWorkProcess([&] { return cli::RunCommand(*commandLine, argc, argv); });
}
