#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/LinuxMachine.h"
#include "app/StartArguments.h"
#include "core/Options.h"
#include "ui/main_window/MainForm.h"

namespace {

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version are answered before any display is needed.
  const app::StartArguments asked = app::ReadStartArguments(ArgumentsOf(argc, argv));
  if (asked.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (asked.version) {
    std::fputs(app::VersionText().c_str(), stdout);
    return 0;
  }
  QApplication application(argc, argv);
  // Qt has taken out its own options (-platform, -style...): what is left is ours.
  const app::StartArguments arguments = app::ReadStartArguments(ArgumentsOf(argc, argv));
  QApplication::setApplicationName("Vignetrix");
  app::LinuxMachine machine(argc, argv);
  ui::MainFormMachine windowMachine = machine.Machine();
  windowMachine.startFolder = machine.DosFolder(arguments.folder);
  core::Options options;
  ui::TMainForm window(windowMachine, options);
  window.show();
  return QApplication::exec();
}
