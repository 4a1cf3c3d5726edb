// The window's permanent deletion, offscreen, on a real folder: the CPU time of the search and of
// the deletion of every file found, as the window runs them (status bar, list, event passes).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "app/LinuxMachine.h"
#include "core/Options.h"
#include "platform/FileSystem.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/StatusBar.h"

namespace {

// Processor time of the whole process, every thread included, so work on a worker thread counts
// while time spent waiting does not. Only differences between two readings are used below.
double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Answers Yes to every question and shows nothing.
class YesMessageBoxes : public ui::MessageBoxes {
 public:
  // Nobody is there to click, so a question must come back at once: a box left open would stall
  // the run.
  bool Confirm(const std::string&) override { return true; }
  void Inform(const std::string&) override {}
  void Warn(const std::string&) override {}
  // Errors go to standard error, which leaves standard output to the result lines printed at the
  // end of main.
  void ReportError(const std::string& message) override {
    std::fprintf(stderr, "error: %s\n", message.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_deletion FOLDER 'Description (pattern)'\n");
    return 2;
  }
  QApplication application(argc, argv);
  char* programArguments[] = {argv[0]};
  app::LinuxMachine linuxMachine(1, programArguments, VIGNETRIX_VOLUME_SERVER_PATH);
  const std::optional<std::string> folder = linuxMachine.FileSystem().ToDosPath(argv[1]);
  if (!folder) {
    std::fprintf(stderr, "no drive holds %s\n", argv[1]);
    return 2;
  }
  ui::MainFormMachine machine = linuxMachine.Machine();
  // Declared before the window, which is handed its address through machine, so it is destroyed
  // after the window.
  YesMessageBoxes messages;
  machine.messages = &messages;
  core::Options options;
  options.UseRecycleBin = false;
  ui::TMainForm window(machine, options);
  window.show();
  window.DirTree->SelectPath(*folder);
  window.edFilter->addItem(QString::fromUtf8(argv[2]));
  window.edFilter->setCurrentIndex(window.edFilter->count() - 1);

  // The figures count on trigger() returning only once its command has run to the end: the middle
  // reading both closes the search and opens the deletion.
  const double beforeSearch = CpuSeconds();
  window.mnRecherche->trigger();
  const double beforeDeletion = CpuSeconds();
  window.mnDetruire->trigger();
  const double afterDeletion = CpuSeconds();

  std::printf("entries %zu\n", window.Results->Count());
  std::printf("left %lld\n", static_cast<long long>(window.Results->CountEnabled()));
  std::printf("search_cpu_s %.3f\n", beforeDeletion - beforeSearch);
  std::printf("delete_cpu_s %.3f\n", afterDeletion - beforeDeletion);
  std::printf("summary %s\n", window.StatusBar->Text().c_str());
  return 0;
}
