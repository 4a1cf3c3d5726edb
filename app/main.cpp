#include <QApplication>

#include "app/LinuxMachine.h"
#include "core/Options.h"
#include "ui/main_window/MainForm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Vignetrix");
  app::LinuxMachine machine(argc, argv);
  ui::TMainForm window(machine.Machine(), core::CurrentOptions());
  window.show();
  return QApplication::exec();
}
