// The per-file cost of a search beyond reading the folder: lower-casing each name, then matching
// it against the pattern. Items are names, so items per second are matches (or lower-casings) per
// second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Wildcard.h"
#include "platform/linux/qt/LinuxLocale.h"

namespace {

// Names as a search sees them, lower-cased: mostly ASCII, a few thumbnail caches among them.
const std::vector<std::string> AsciiNames = {
    "thumbs.db",          "img_0001.jpg",        "img_0002.jpg",   "desktop.ini",
    "photo_32.db",        "rapport annuel.docx", "readme",         "setup.exe",
    "backup.2023.tar.gz", "cache.db.bak",        "ehthumbs.db",    "index.html",
    "photo_2023_07.jpg",  "notes.txt",           "a.b.c.d.e.f.db", "license",
};

const std::vector<std::string> NonAsciiNames = {
    "vidéo_été.mp4", "résumé.pdf",        "photo_été.jpg", "thumbs.db",
    "日本語.txt",    "привет.doc",        "ärger.ods",     "façade_001.jpg",
    "café.db",       "crème brûlée.docx", "noël 2023.jpg", "😀.png",
};

// The same names as they come from the disk, before lower-casing.
const std::vector<std::string> AsciiDiskNames = {
    "Thumbs.db",          "IMG_0001.JPG",        "IMG_0002.JPG",   "desktop.ini",
    "Photo_32.db",        "Rapport annuel.docx", "README",         "Setup.exe",
    "Backup.2023.tar.gz", "cache.db.BAK",        "ehthumbs.db",    "Index.html",
    "PHOTO_2023_07.jpg",  "Notes.txt",           "A.B.C.D.E.F.DB", "LICENSE",
};

const std::vector<std::string> NonAsciiDiskNames = {
    "Vidéo_Été.MP4", "Résumé.pdf",        "Photo_ÉTÉ.jpg", "Thumbs.db",
    "日本語.txt",    "Привет.doc",        "Ärger.ods",     "Façade_001.JPG",
    "CAFÉ.db",       "Crème Brûlée.docx", "Noël 2023.jpg", "😀.PNG",
};

const char* const Patterns[] = {"thumbs.db", "*.db", "photo_*.jpg", "vidéo*.mp4"};

void MatchWildcardOnNames(benchmark::State& state, const std::vector<std::string>& names) {
  const std::string pattern = Patterns[state.range(0)];
  state.SetLabel(pattern);
  for (auto _ : state) {
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(core::MatchWildcard(name, pattern));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK_CAPTURE(MatchWildcardOnNames, ascii_names, AsciiNames)->DenseRange(0, 3);
BENCHMARK_CAPTURE(MatchWildcardOnNames, non_ascii_names, NonAsciiNames)->DenseRange(0, 3);

void LowerCaseNames(benchmark::State& state, const std::vector<std::string>& names) {
  platform::linux_fs::LinuxLocale locale;
  for (auto _ : state) {
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(locale.ToLower(name));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK_CAPTURE(LowerCaseNames, ascii_names, AsciiDiskNames);
BENCHMARK_CAPTURE(LowerCaseNames, non_ascii_names, NonAsciiDiskNames);

}  // namespace

BENCHMARK_MAIN();
