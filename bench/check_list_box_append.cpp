// The result list under a large search: appends entries with painting held back per 20 entries
// (as the search does per folder), then paints once. Prints the time and the memory per entry,
// and the cost of one more folder's entries reaching a list that already holds them all.
//   check_list_box_append [entries]   (default 1,000,000; runs on the offscreen platform)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "ui/components/CheckListBox.h"
#include "ui/components/ResultListModel.h"

namespace {

constexpr int EntriesPerFolder = 20;

// Wall and processor time of one phase: on a shared machine the second is the steadier figure.
class PhaseTimer {
 public:
  PhaseTimer() { Restart(); }
  void Restart() {
    m_wall.restart();
    m_processor = std::clock();
  }
  double WallMs() const { return static_cast<double>(m_wall.nsecsElapsed()) / 1e6; }
  double ProcessorMs() const {
    return static_cast<double>(std::clock() - m_processor) * 1000.0 / CLOCKS_PER_SEC;
  }

 private:
  QElapsedTimer m_wall;
  std::clock_t m_processor = 0;
};

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string EntryPath(long entry) {
  return "C:\\PHOTOS\\ARCHIVES " + std::to_string(entry / 4000) + "\\VACANCES " +
         std::to_string(entry / EntriesPerFolder) + "\\Thumbs" + std::to_string(entry % 7) + ".db";
}

void AppendFolder(ui::ResultListModel& results, long first, long count) {
  core::PaintingSuspension suspension(results);
  for (long entry = first; entry < first + count; ++entry) {
    results.Append(EntryPath(entry), true);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const long entries = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;

  ui::ResultListModel results(nullptr);
  ui::CheckListBox list(nullptr);
  list.setModel(&results);
  list.resize(600, 400);
  list.show();
  QApplication::processEvents();
  const long baseKilobytes = PeakResidentKilobytes();

  long textBytes = 0;
  PhaseTimer timer;
  for (long first = 0; first < entries; first += EntriesPerFolder) {
    const long count = std::min<long>(EntriesPerFolder, entries - first);
    for (long entry = first; entry < first + count; ++entry) {
      textBytes += static_cast<long>(EntryPath(entry).size());
    }
    AppendFolder(results, first, count);
  }
  const double appendMs = timer.WallMs();
  const double appendProcessorMs = timer.ProcessorMs();

  timer.Restart();
  QApplication::processEvents();
  list.RepaintNow();
  const double paintMs = timer.WallMs();
  const double paintProcessorMs = timer.ProcessorMs();

  timer.Restart();
  AppendFolder(results, entries, EntriesPerFolder);
  QApplication::processEvents();
  list.RepaintNow();
  const double nextFolderMs = timer.WallMs();
  const double nextFolderProcessorMs = timer.ProcessorMs();

  const long peakKilobytes = PeakResidentKilobytes();
  std::printf("entries                 %ld\n", entries);
  std::printf("append                  %.1f ms wall, %.1f ms processor (%.1f ns per entry)\n",
              appendMs, appendProcessorMs, appendProcessorMs * 1e6 / static_cast<double>(entries));
  std::printf("layout and first paint  %.1f ms wall, %.1f ms processor\n", paintMs,
              paintProcessorMs);
  std::printf("one more folder, shown  %.1f ms wall, %.1f ms processor\n", nextFolderMs,
              nextFolderProcessorMs);
  std::printf(
      "peak memory growth      %.1f MB (%.1f bytes per entry, texts %.1f bytes)\n",
      static_cast<double>(peakKilobytes - baseKilobytes) / 1024.0,
      static_cast<double>(peakKilobytes - baseKilobytes) * 1024.0 / static_cast<double>(entries),
      static_cast<double>(textBytes) / static_cast<double>(entries));
  return 0;
}
