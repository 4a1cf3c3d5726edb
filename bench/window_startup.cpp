// Time from the program's launch to the first paint of its main window: the Vignetrix window
// ("window") or an empty QMainWindow ("empty"), started the same way. The launch time comes from
// the caller, in nanoseconds since the epoch, taken just before it started this program.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/LinuxMachine.h"
#include "core/Options.h"

namespace {

std::int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Prints the time since launch at the window's first paint, then ends the program.
class FirstPaint : public QObject {
 public:
  FirstPaint(std::int64_t launchedAt, QObject* parent)
      : QObject(parent), m_launchedAt(launchedAt) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen) {
      m_seen = true;
      std::printf("%.3f\n", static_cast<double>(NowNanoseconds() - m_launchedAt) / 1e6);
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::int64_t m_launchedAt;
  bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "window") != 0 && std::strcmp(argv[1], "empty") != 0)) {
    std::fprintf(stderr, "usage: window_startup window|empty LAUNCH_NANOSECONDS\n");
    return 2;
  }
  const std::int64_t launchedAt = std::strtoll(argv[2], nullptr, 10);
  const bool full = std::strcmp(argv[1], "window") == 0;
  QApplication application(argc, argv);
  QApplication::setApplicationName("Vignetrix");
  auto* firstPaint = new FirstPaint(launchedAt, &application);
  core::Options options;
  std::unique_ptr<app::LinuxMachine> machine;
  std::unique_ptr<QMainWindow> window;
  if (full) {
    char* programArguments[] = {argv[0]};
    machine =
        std::make_unique<app::LinuxMachine>(1, programArguments, VIGNETRIX_VOLUME_SERVER_PATH);
    window = std::make_unique<ui::TMainForm>(machine->Machine(), options);
  } else {
    window = std::make_unique<QMainWindow>();
    window->resize(750, 528);
  }
  window->installEventFilter(firstPaint);
  window->show();
  return QApplication::exec();
}
