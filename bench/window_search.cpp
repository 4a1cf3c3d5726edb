// The window's search, offscreen, on a real folder: its CPU time, the worst gap between two
// moments at which the window runs (where Escape is seen), and the cost of the list commands over
// the entries found. The deletion pass runs over every entry without removing any file.
//
//   window_search [--search-only] [--list FILE] [--wait-ms N] FOLDER 'Description (pattern)'
//
// --search-only: the list commands do not run. --list: the entries found, one per line, in the
// window's order. --wait-ms: the search starts that long after the window is shown (a share keeps
// what the window's tree looked up for a while).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "app/LinuxMachine.h"
#include "core/Options.h"
#include "platform/DosPathText.h"
#include "platform/FileSystem.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ResultListModel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Answers Yes to every question and shows nothing.
class YesMessageBoxes : public ui::MessageBoxes {
 public:
  bool Confirm(const std::string&) override { return true; }
  void Inform(const std::string&) override {}
  void Warn(const std::string&) override {}
  void ReportError(const std::string& message) override {
    std::fprintf(stderr, "error: %s\n", message.c_str());
  }
};

// The machine's file system, except that no file is ever deleted. `owner`, when given, keeps the
// inner one alive (a worker's own).
class KeepingFileSystem : public platform::FileSystem {
 public:
  explicit KeepingFileSystem(platform::FileSystem& inner, std::shared_ptr<void> owner = {})
      : m_inner(inner), m_owner(std::move(owner)) {}
  platform::DriveMask LogicalDrives() override { return m_inner.LogicalDrives(); }
  platform::DriveKind GetDriveKind(const std::string& root) override {
    return m_inner.GetDriveKind(root);
  }
  std::optional<platform::VolumeInformation> GetVolumeInformation(
      const std::string& root) override {
    return m_inner.GetVolumeInformation(root);
  }
  std::optional<std::uint64_t> GetTotalSize(const std::string& root) override {
    return m_inner.GetTotalSize(root);
  }
  std::unique_ptr<platform::FolderEnumeration> FindFirst(const std::string& pattern,
                                                         platform::NameMatching matching) override {
    return m_inner.FindFirst(pattern, matching);
  }
  std::uint32_t GetFileAttributes(const std::string& path,
                                  platform::NameMatching matching) override {
    return m_inner.GetFileAttributes(path, matching);
  }
  bool SetFileAttributes(const std::string&, std::uint32_t, platform::NameMatching,
                         const platform::FileIdentity&) override {
    return false;
  }
  platform::DeleteResult DeleteFile(const std::string&, platform::NameMatching,
                                    const platform::FileIdentity&) override {
    return {};
  }
  platform::DeleteResult MoveToTrash(const std::string&, platform::NameMatching,
                                     const platform::FileIdentity&) override {
    return {};
  }
  // The walk the search takes: the inner one reads ahead where calls wait.
  std::unique_ptr<platform::WalkedFolder> OpenWalk(const std::string& folder) override {
    return m_inner.OpenWalk(folder);
  }
  bool DirectoryExists(const std::string& path) override { return m_inner.DirectoryExists(path); }
  bool MayHang(const std::string& root) override { return m_inner.MayHang(root); }
  std::optional<std::string> GetStoredName(const std::string& path) override {
    return m_inner.GetStoredName(path);
  }

 private:
  platform::FileSystem& m_inner;
  std::shared_ptr<void> m_owner;
};

// Records the longest time between two passes of the window's event processing, by a timer that
// fires every millisecond: an event posted again at every pass would keep the window's thread
// busy, and the search runs on a worker of its own.
class PumpGaps : public QObject {
 public:
  PumpGaps() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.callOnTimeout(this, [this] { Pass(); });
    m_timer.start(std::chrono::milliseconds(1));
  }
  Clock::duration Worst() const { return m_worst; }
  // The most CPU time the user-interface thread spent between two passes: a long wall-clock gap
  // with a short CPU gap is the machine's scheduling, not our code.
  double WorstCpuMilliseconds() const { return m_worstCpu * 1000; }
  void Stop() { m_timer.stop(); }

 private:
  void Pass() {
    const Clock::time_point now = Clock::now();
    const double cpu = ThreadCpuSeconds();
    m_worst = std::max(m_worst, now - m_last);
    m_worstCpu = std::max(m_worstCpu, cpu - m_lastCpu);
    m_last = now;
    m_lastCpu = cpu;
  }

  static double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  }

  QTimer m_timer;
  Clock::time_point m_last = Clock::now();
  Clock::duration m_worst{};
  double m_lastCpu = ThreadCpuSeconds();
  double m_worstCpu = 0;
};

// The process's peak resident memory so far, in KiB; 0 when it cannot be read.
long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

template <typename Action>
double TimedMilliseconds(Action action) {
  const Clock::time_point start = Clock::now();
  action();
  return Milliseconds(Clock::now() - start);
}

struct BenchArguments {
  bool valid = false;
  bool searchOnly = false;
  QString listFile;
  int waitMilliseconds = 0;
  QString folder;
  QString filter;
};

BenchArguments ReadArguments(QStringList given) {
  BenchArguments arguments;
  given.removeFirst();
  while (given.size() > 2) {
    const QString option = given.takeFirst();
    if (option == "--search-only") {
      arguments.searchOnly = true;
    } else if (option == "--list") {
      arguments.listFile = given.takeFirst();
    } else if (option == "--wait-ms") {
      arguments.waitMilliseconds = given.takeFirst().toInt();
    } else {
      return arguments;
    }
  }
  if (given.size() == 2) {
    arguments.folder = given[0];
    arguments.filter = given[1];
    arguments.valid = true;
  }
  return arguments;
}

// True when the window's tree has the folder itself selected: asked for a folder it does not show
// (one on a drive kind it hides, a system folder) or a missing one, it selects another or none.
bool TreeSelects(const ui::TMainForm& window, const std::string& folder) {
  const std::string selected = window.DirTree->GetSelectedPath();
  return QString::fromStdString(platform::StripTrailingBackslashes(selected))
             .compare(QString::fromStdString(platform::StripTrailingBackslashes(folder)),
                      Qt::CaseInsensitive) == 0;
}

// The window's search, timed from the command to its summary, with the gaps between event passes.
void TimeSearch(ui::TMainForm& window, const BenchArguments& arguments) {
  PumpGaps gaps;
  const double cpuBefore = CpuSeconds();
  const double searchMs = TimedMilliseconds([&] { window.mnRecherche->trigger(); });
  const double searchCpu = CpuSeconds() - cpuBefore;
  gaps.Stop();
  const std::size_t entries = window.Results->Count();
  std::printf("entries %zu\n", entries);
  std::printf("search_cpu_s %.3f\n", searchCpu);
  std::printf("search_wall_ms %.1f\n", searchMs);
  std::printf("worst_pump_gap_ms %.2f\n", Milliseconds(gaps.Worst()));
  std::printf("worst_pump_gap_cpu_ms %.2f\n", gaps.WorstCpuMilliseconds());
  // Before the list commands: a deletion pass works on a copy of the entries.
  std::printf("search_peak_kib %ld\n", PeakResidentKib());
  if (!arguments.listFile.isEmpty()) {
    std::ofstream list(arguments.listFile.toStdString());
    for (std::size_t index = 0; index < entries; ++index) {
      list << window.Results->Text(index) << '\n';
    }
  }
}

// The list commands over what the search found; the deletion keeps every file.
void TimeListCommands(ui::TMainForm& window) {
  const double selectAllMs = TimedMilliseconds([&] { window.mnSelectAll->trigger(); });
  const double invertMs = TimedMilliseconds([&] { window.mnInvert->trigger(); });
  window.mnSelectAll->trigger();
  const double deleteMs = TimedMilliseconds([&] { window.mnDetruire->trigger(); });
  std::printf("select_all_ms %.2f\n", selectAllMs);
  std::printf("invert_ms %.2f\n", invertMs);
  std::printf("delete_pass_ms %.1f\n", deleteMs);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const BenchArguments arguments = ReadArguments(QApplication::arguments());
  if (!arguments.valid) {
    std::fprintf(stderr,
                 "usage: window_search [--search-only] [--list FILE] [--wait-ms N] FOLDER "
                 "'Description (pattern)'\n");
    return 2;
  }
  char* programArguments[] = {argv[0]};
  app::LinuxMachine linuxMachine(1, programArguments, VIGNETRIX_VOLUME_SERVER_PATH);
  const std::optional<std::string> folder =
      linuxMachine.FileSystem().ToDosPath(arguments.folder.toStdString());
  if (!folder) {
    std::fprintf(stderr, "no drive holds %s\n", qPrintable(arguments.folder));
    return 2;
  }
  ui::MainFormMachine machine = linuxMachine.Machine();
  KeepingFileSystem keeping(machine.tree.fileSystem);
  YesMessageBoxes messages;
  ui::MainFormMachine benchMachine{
      {keeping, machine.tree.shell, machine.tree.locale, machine.tree.process, machine.tree.icons,
       machine.tree.shares, machine.tree.devices, machine.tree.toDosPath},
      machine.toUnixPath,
      machine.registry,
      &messages};
  // As the program's own window does, each worker walks with a file system of its own.
  benchMachine.workerPlatform = [&machine] {
    const ui::WorkerPlatform inner = machine.workerPlatform();
    return ui::WorkerPlatform{
        std::make_shared<KeepingFileSystem>(*inner.fileSystem, inner.fileSystem), inner.shell};
  };
  core::Options options;
  ui::TMainForm window(benchMachine, options);
  window.show();
  window.DirTree->SelectPath(*folder);
  if (!TreeSelects(window, *folder)) {
    std::fprintf(stderr, "the window's tree does not select %s (%s): nothing searched\n",
                 qPrintable(arguments.folder), folder->c_str());
    return 2;
  }
  window.edFilter->addItem(arguments.filter);
  window.edFilter->setCurrentIndex(window.edFilter->count() - 1);
  if (arguments.waitMilliseconds > 0) {
    QEventLoop waiting;
    QTimer::singleShot(arguments.waitMilliseconds, &waiting, &QEventLoop::quit);
    waiting.exec();
  }
  TimeSearch(window, arguments);
  if (!arguments.searchOnly) {
    TimeListCommands(window);
  }
  return 0;
}
