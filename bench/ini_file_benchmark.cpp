// Reading a large filters file: every key of the section once, in file order.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/IniFile.h"

namespace {

std::string WriteFiltersFile(int lines) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vignetrix-filters-" + std::to_string(lines) + ".ini"))
                               .string();
  std::ofstream file(path);
  file << "[Filtres]\n";
  for (int line = 0; line < lines; ++line) {
    file << "Filtre numéro " << line << "=*." << line << "\n";
  }
  return path;
}

void ReadSectionValues(benchmark::State& state) {
  const std::string path = WriteFiltersFile(static_cast<int>(state.range(0)));
  // Constructed outside the loop, so the timing covers ReadSectionValues alone.
  const platform::TIniFile file(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.ReadSectionValues("Filtres"));
  }
  // Gives the line count to Complexity(), which fits the growth of the time over the sizes.
  state.SetComplexityN(state.range(0));
  std::filesystem::remove(path);
}
// Runs with 1,000, 10,000 and 100,000 lines.
BENCHMARK(ReadSectionValues)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
