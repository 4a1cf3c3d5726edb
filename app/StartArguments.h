#pragma once

#include <string>
#include <vector>

namespace app {

// What the window's command line asks for: vignetrix [--help | --version | FOLDER].
struct StartArguments {
  bool help = false;
  bool version = false;
  // The folder as typed, a DOS or a Unix path; empty when none is given.
  std::string folder;
  // Why the arguments cannot be followed, in French; empty when they can.
  std::string error;
};

// Reads the arguments, the program's name left out and Qt's own options already taken out.
StartArguments ReadStartArguments(const std::vector<std::string>& arguments);

std::string UsageText();
std::string VersionText();

}  // namespace app
