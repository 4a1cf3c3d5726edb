// The search engine on a real folder, without a window: the core over the Linux platform layer.
// Prints "size path" per match, as find -printf '%s %p\n' does, with DOS paths. With
// --all-filters it searches with five filter entries at once.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/ProgressHook.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/qt/LinuxLocale.h"

namespace {

class SilentProgress : public core::ProgressHook {
 public:
  void ShowStatus(const std::string&) override {}
  void PumpMessages() override {}
};

// Prints each match as it is appended. The engine adds a match's size to FoundTotal just before it
// appends the match, so the growth of the total is that size.
class PrintingResultList : public core::MemoryResultList {
 public:
  explicit PrintingResultList(const core::SearchState& state) : m_state(state) {}

  void Append(const std::string& text, bool checked,
              const platform::FileIdentity& identity) override {
    core::MemoryResultList::Append(text, checked, identity);
    std::printf("%lld %s\n", static_cast<long long>(m_state.FoundTotal - m_printedTotal),
                text.c_str());
    m_printedTotal = m_state.FoundTotal;
  }

 private:
  const core::SearchState& m_state;
  std::int64_t m_printedTotal = 0;
};

const std::vector<std::string> FiveFilterEntries = {
    "Vignettes Windows (thumbs.db)", "Vignettes Media Center (ehthumbs.db)",
    "Réglages de dossier (desktop.ini)", "Réglages macOS (.ds_store)",
    "Fichiers temporaires (*.tmp)"};

}  // namespace

int main(int argc, char** argv) {
  const bool allFilters = argc == 3 && std::strcmp(argv[1], "--all-filters") == 0;
  if (argc != 2 && !allFilters) {
    std::fprintf(stderr, "usage: headless_search [--all-filters] UNIX_FOLDER\n");
    return 2;
  }
  const char* unixFolder = argv[argc - 1];
  // As vignetrix-cli reads them: nothing is asked of a volume the search does not need.
  platform::linux_fs::DriveTable drives("/proc/self/mountinfo",
                                        platform::linux_fs::DriveProbe::MountTableText());
  platform::linux_fs::LinuxFileSystem fileSystem(drives);
  platform::linux_fs::LinuxLocale locale;
  const auto folder = fileSystem.ToDosPath(unixFolder);
  if (!folder) {
    std::fprintf(stderr, "headless_search: no drive holds %s\n", unixFolder);
    return 1;
  }

  core::Options options;
  options.AllFilters = allFilters;
  core::SearchState state;
  PrintingResultList results(state);
  SilentProgress progress;
  const std::vector<std::string> filterEntries =
      allFilters ? FiveFilterEntries : std::vector<std::string>{FiveFilterEntries.front()};
  core::SearchEngine engine({fileSystem, locale, results, progress, state, options, filterEntries});
  engine.SearchFolderTree(*folder, "thumbs.db");
  std::fprintf(stderr, "%lld files, %lld bytes\n", static_cast<long long>(state.FoundCount),
               static_cast<long long>(state.FoundTotal));
  return 0;
}
