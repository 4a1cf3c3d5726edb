// The deletion of 2,000 listed files with the identity check (each entry carries the identity the
// search read) against the same deletion without it (entries without identity), in one run, for
// good and to the trash. Rounds alternate the two so that the machine's drift touches both alike;
// prints the median of each and their ratio.
//   deletion_identity [UNIX_FOLDER] [ROUNDS]   (default /tmp, 7 rounds; the work folder is removed)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/DeletionEngine.h"
#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/ProgressHook.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/Trash.h"
#include "platform/linux/qt/LinuxLocale.h"

namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 2000;
// Spreads the files over 200 parent folders of 10 subfolders, each subfolder holding a single
// file.
constexpr int FilesInEachFolder = 10;

class SilentProgress : public core::ProgressHook {
 public:
  void ShowStatus(const std::string&) override {}
  void PumpMessages() override {}
};

// The files go to a trash of the benchmark's own.
struct Machine {
  // The file system is built over `drives`, which must therefore stay declared before it.
  explicit Machine(const fs::path& trash)
      : fileSystem(drives, platform::linux_fs::VolumeProbe::System(),
                   platform::linux_fs::Trash(trash.string(), getuid())) {}

  platform::linux_fs::DriveTable drives{"/proc/self/mountinfo",
                                        platform::linux_fs::DriveProbe::MountTableText()};
  platform::linux_fs::LinuxFileSystem fileSystem;
  platform::linux_fs::LinuxLocale locale;
};

// Recreates the full set before each measured deletion; folders left by the previous one are
// accepted as they are. File 1234, for instance, goes to "dossier 123/sous-dossier 4".
void MakeFiles(const fs::path& tree) {
  for (int file = 0; file < FileCount; ++file) {
    const fs::path folder = tree / ("dossier " + std::to_string(file / FilesInEachFolder)) /
                            ("sous-dossier " + std::to_string(file % FilesInEachFolder));
    fs::create_directories(folder);
    std::ofstream(folder / "Thumbs.db") << std::string(512, 'x');
  }
}

// Lists the tree's files as the program does; without identities when `keepIdentities` is off.
core::MemoryResultList Search(Machine& machine, const std::string& dosTree, bool keepIdentities) {
  core::MemoryResultList found;
  core::SearchState state;
  core::Options options;
  SilentProgress progress;
  const std::vector<std::string> entries;
  core::SearchEngine engine(
      {machine.fileSystem, machine.locale, found, progress, state, options, entries});
  engine.SearchFolderTree(dosTree, "thumbs.db");
  if (keepIdentities) {
    return found;
  }
  // Copies the texts alone, every entry checked, so both variants delete the same files in the
  // same order and differ only in the identities carried.
  core::MemoryResultList bare;
  for (std::size_t index = 0; index < found.Count(); ++index) {
    bare.Append(found.Text(index), true);
  }
  return bare;
}

// Returns the time of the deletion alone: the search that fills the list and the making of the
// shell come before the clock starts.
double DeleteMilliseconds(Machine& machine, const std::string& dosTree, bool useRecycleBin,
                          bool keepIdentities) {
  core::MemoryResultList list = Search(machine, dosTree, keepIdentities);
  platform::linux_fs::LinuxShell shell = platform::linux_fs::MakeLinuxShell(machine.fileSystem);
  SilentProgress progress;
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t removed =
      core::DeleteSelectedEntries(list, useRecycleBin, false, progress, machine.fileSystem, shell);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // A run that removed fewer files would look faster than it is, so a wrong count ends the
  // benchmark instead of entering the median.
  if (removed != FileCount) {
    std::fprintf(stderr, "deletion_identity: %lld files of %d removed\n",
                 static_cast<long long>(removed), FileCount);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Takes its own copy to sort, and needs at least one value. Seven rounds give the fourth smallest;
// an even number gives the upper of the two middle values, such as the third of four.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path base = argc > 1 ? argv[1] : "/tmp";
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  // mkdtemp replaces the X's in place, hence a writable string that afterwards holds the real
  // folder name.
  std::string pattern = (base / "deletion-identity-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("deletion_identity: mkdtemp");
    return 1;
  }
  // Links in the base folder are resolved first, so that the tree and the trash are both named by
  // their real location.
  const fs::path work = fs::canonical(pattern);
  const fs::path tree = work / "tree";
  const fs::path trash = work / "Trash";
  Machine machine(trash);
  fs::create_directories(tree);
  const auto dosTree = machine.fileSystem.ToDosPath(tree.string());
  if (!dosTree) {
    std::fprintf(stderr, "deletion_identity: no drive holds %s\n", tree.c_str());
    return 1;
  }
  for (const bool useRecycleBin : {false, true}) {
    std::vector<double> checked;
    std::vector<double> unchecked;
    for (int round = 0; round < rounds; ++round) {
      // Even rounds run with the check first and odd rounds without it first, so neither variant
      // always gains from following the other.
      for (const bool keepIdentities : {round % 2 == 0, round % 2 != 0}) {
        MakeFiles(tree);
        const double milliseconds =
            DeleteMilliseconds(machine, *dosTree, useRecycleBin, keepIdentities);
        (keepIdentities ? checked : unchecked).push_back(milliseconds);
        // Empties the trash so that each round starts with none and later moves do not meet
        // earlier files. After a permanent deletion there may be nothing here, which remove_all
        // accepts.
        fs::remove_all(trash);
      }
    }
    const double with = Median(checked);
    const double without = Median(unchecked);
    // A ratio above 1 is the cost of the check: 110 ms against 100 ms prints 1.10.
    std::printf("%-10s %d files: with the check %.1f ms, without %.1f ms, ratio %.2f\n",
                useRecycleBin ? "trash" : "permanent", FileCount, with, without, with / without);
  }
  fs::remove_all(work);
  return 0;
}
