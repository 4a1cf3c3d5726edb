#pragma once

#include <string>
#include <vector>

namespace app {

// What the window's command line asks for: vignetrix [/noversion] [--help | --version | FOLDER].
// "/noversion" in any case as the first argument forces the modern interface font; the window's
// font reads it from the process's arguments itself. The first other argument that is not an
// option is the folder; an unknown option, an empty argument and any argument after the folder
// are left aside.
struct StartArguments {
  bool help = false;
  bool version = false;
  // The folder as typed, a DOS or a Unix path; empty when none is given.
  std::string folder;
};

// Reads the arguments, the program's name left out and Qt's own options already taken out.
StartArguments ReadStartArguments(const std::vector<std::string>& arguments);

std::string UsageText();
std::string VersionText();

}  // namespace app
