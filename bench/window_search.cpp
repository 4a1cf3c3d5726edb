// The window's search, offscreen, on a real folder: its CPU time, the worst gap between two
// moments at which the window runs (where Escape is seen), and the cost of the list commands over
// the entries found. The deletion pass runs over every entry without removing any file.
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/LinuxMachine.h"
#include "core/Options.h"
#include "platform/FileSystem.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/MessageBoxes.h"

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

// The machine's file system, except that no file is ever deleted.
class KeepingFileSystem : public platform::FileSystem {
 public:
  explicit KeepingFileSystem(platform::FileSystem& inner) : m_inner(inner) {}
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
  bool DirectoryExists(const std::string& path) override { return m_inner.DirectoryExists(path); }
  std::optional<std::string> GetStoredName(const std::string& path) override {
    return m_inner.GetStoredName(path);
  }

 private:
  platform::FileSystem& m_inner;
};

// Records the longest time between two passes of the window's event processing.
class PumpGaps : public QObject {
 public:
  PumpGaps() { Post(); }
  Clock::duration Worst() const { return m_worst; }
  // The most CPU time the user-interface thread spent between two passes: a long wall-clock gap
  // with a short CPU gap is the machine's scheduling, not our code.
  double WorstCpuMilliseconds() const { return m_worstCpu * 1000; }
  void Stop() { m_stopped = true; }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) {
      return QObject::event(event);
    }
    const Clock::time_point now = Clock::now();
    const double cpu = CpuSeconds();
    m_worst = std::max(m_worst, now - m_last);
    m_worstCpu = std::max(m_worstCpu, cpu - m_lastCpu);
    m_last = now;
    m_lastCpu = cpu;
    if (!m_stopped) {
      Post();
    }
    return true;
  }

 private:
  void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

  Clock::time_point m_last = Clock::now();
  Clock::duration m_worst{};
  double m_lastCpu = CpuSeconds();
  double m_worstCpu = 0;
  bool m_stopped = false;
};

template <typename Action>
double TimedMilliseconds(Action action) {
  const Clock::time_point start = Clock::now();
  action();
  return Milliseconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_search FOLDER 'Description (pattern)'\n");
    return 2;
  }
  QApplication application(argc, argv);
  char* programArguments[] = {argv[0]};
  app::LinuxMachine linuxMachine(1, programArguments);
  const std::optional<std::string> folder = linuxMachine.FileSystem().ToDosPath(argv[1]);
  if (!folder) {
    std::fprintf(stderr, "no drive holds %s\n", argv[1]);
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
  core::Options options;
  ui::TMainForm window(benchMachine, options);
  window.show();
  window.DirTree->SelectPath(*folder);
  window.edFilter->addItem(QString::fromUtf8(argv[2]));
  window.edFilter->setCurrentIndex(window.edFilter->count() - 1);

  PumpGaps gaps;
  const double cpuBefore = CpuSeconds();
  const double searchMs = TimedMilliseconds([&] { window.mnRechercheClick(); });
  const double searchCpu = CpuSeconds() - cpuBefore;
  gaps.Stop();
  const std::size_t entries = window.ListBox->Count();

  const double selectAllMs = TimedMilliseconds([&] { window.mnSelectAllClick(); });
  const double invertMs = TimedMilliseconds([&] { window.mnInvertClick(); });
  window.mnSelectAllClick();
  const double deleteMs = TimedMilliseconds([&] { window.mnDetruireClick(); });

  std::printf("entries %zu\n", entries);
  std::printf("search_cpu_s %.3f\n", searchCpu);
  std::printf("search_wall_ms %.1f\n", searchMs);
  std::printf("worst_pump_gap_ms %.2f\n", Milliseconds(gaps.Worst()));
  std::printf("worst_pump_gap_cpu_ms %.2f\n", gaps.WorstCpuMilliseconds());
  std::printf("select_all_ms %.2f\n", selectAllMs);
  std::printf("invert_ms %.2f\n", invertMs);
  std::printf("delete_pass_ms %.1f\n", deleteMs);
  return 0;
}
