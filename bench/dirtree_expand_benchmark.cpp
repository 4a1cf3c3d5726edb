// Expanding a tree node whose folder holds 10,000 subfolders, against listing that folder once
// through the platform layer with the attributes the tree's filter needs. The expansion reads the
// folder, sorts it, makes a node per subfolder, probes each of them for a subfolder of its own,
// and lays out and paints the view; the probes alone are measured too, as the part of the cost
// that no tree which shows expand buttons only where they belong can avoid.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "dirtree/DirTree.h"
#include "platform/DosPathText.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"
#include "platform/desktop/ThemeIconSource.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcess.h"
#include "platform/linux/qt/LinuxLocale.h"

namespace {

using platform::AttributeArchive;
using platform::AttributeDirectory;
using platform::AttributeHidden;
using platform::AttributeSystem;

constexpr int SubfolderCount = 10000;

// The tree asks the shell only for the names of removable and remote drives.
class SilentShell : public platform::Shell {
 public:
  std::vector<platform::DeleteResult> DeleteWithUndo(std::span<const std::string>, std::uint32_t,
                                                     std::span<const platform::FileIdentity>,
                                                     platform::ShellDeletionProgress*) override {
    return {};
  }
  void OpenAddress(const std::string&) override {}
  std::optional<std::string> GetDriveDisplayName(const std::string&) override {
    return std::nullopt;
  }
};

struct Machine {
  platform::linux_fs::DriveTable drives;
  platform::linux_fs::LinuxFileSystem fileSystem{drives};
  SilentShell shell;
  platform::linux_fs::LinuxLocale locale;
  platform::linux_fs::LinuxProcess process{
      std::vector<std::string>{},
      [this](const std::string& unixPath) { return fileSystem.ToDosPath(unixPath); },
      [this](const std::string& dosPath) { return fileSystem.ToUnixPath(dosPath); }};
  platform::desktop::ThemeIconSource icons{fileSystem};
};

// A folder of empty subfolders named in mixed case, removed at the end of the run.
class WideFolder {
 public:
  WideFolder()
      : m_path(std::filesystem::temp_directory_path() /
               ("dirtree-expand-benchmark-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_path);
    char name[32];
    for (int index = 0; index < SubfolderCount; ++index) {
      std::snprintf(name, sizeof name, "Folder %05d", (index * 7919) % SubfolderCount);
      std::filesystem::create_directory(m_path / name);
    }
  }
  ~WideFolder() { std::filesystem::remove_all(m_path); }
  WideFolder(const WideFolder&) = delete;
  WideFolder& operator=(const WideFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

Machine* g_machine = nullptr;
std::string g_folder;  // DOS path, no trailing backslash

void BM_ListThroughPlatform(benchmark::State& state) {
  const std::string pattern = g_folder + "\\*.*";
  for (auto _ : state) {
    auto listing = g_machine->fileSystem.FindFirst(pattern);
    int folders = 0;
    while (listing && listing->Next()) {
      std::uint32_t attributes = listing->Attributes(AttributeDirectory);
      if ((attributes & AttributeDirectory) != 0) {
        attributes = listing->Attributes(AttributeDirectory | AttributeHidden | AttributeSystem |
                                         AttributeArchive);
        folders += (attributes & AttributeHidden) == 0 ? 1 : 0;
      }
    }
    if (folders != SubfolderCount) {
      state.SkipWithError("the listing did not see every subfolder");
      break;
    }
    benchmark::DoNotOptimize(folders);
  }
}

// What every expansion must also do: open each subfolder once to learn whether it has a shown
// subfolder of its own (here none has, so each listing runs to its end).
void BM_ProbeEachSubfolderThroughPlatform(benchmark::State& state) {
  std::vector<std::string> subfolders;
  for (auto listing = g_machine->fileSystem.FindFirst(g_folder + "\\*.*");
       listing && listing->Next();) {
    subfolders.push_back(g_folder + "\\" + listing->Name() + "\\*.*");
  }
  for (auto _ : state) {
    // As the tree's expansion does: the subfolders share their parent's path.
    const platform::FileSystemPass pass(g_machine->fileSystem);
    int entries = 0;
    for (const std::string& pattern : subfolders) {
      auto listing = g_machine->fileSystem.FindFirst(pattern);
      while (listing && listing->Next()) {
        ++entries;
      }
    }
    benchmark::DoNotOptimize(entries);
  }
}

// Opens the tree down to the folder's node, reading each ancestor on the way.
QTreeWidgetItem* OpenParents(dirtree::TDirTree& tree, const std::string& folder) {
  const std::string path = platform::AppendBackslash(folder);
  const std::size_t depth = platform::CountBackslashes(path);
  for (std::size_t level = 1; level < depth; ++level) {
    QTreeWidgetItem* node = tree.FindNode(platform::PathPrefix(path, level));
    if (node == nullptr) {
      return nullptr;
    }
    tree.ReadChildren(node);
  }
  return tree.FindNode(path);
}

void BM_ExpandInTree(benchmark::State& state) {
  Machine& machine = *g_machine;
  dirtree::TDirTree tree(
      {machine.fileSystem, machine.shell, machine.locale, machine.process, machine.icons});
  tree.SetDirTypes({dirtree::dtReadOnly, dirtree::dtHidden, dirtree::dtArchive, dirtree::dtNormal});
  tree.resize(300, 600);
  tree.show();
  tree.LoadDrives();
  QTreeWidgetItem* node = OpenParents(tree, g_folder);
  if (node == nullptr) {
    state.SkipWithError("the folder has no node in the tree");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    tree.collapseItem(node);
    tree.ResetNode(node);
    QApplication::processEvents();
    state.ResumeTiming();

    tree.expandItem(node);
    tree.viewport()->repaint();

    if (node->childCount() != SubfolderCount) {
      state.SkipWithError("the expansion did not show every subfolder");
      break;
    }
  }
}

BENCHMARK(BM_ListThroughPlatform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeEachSubfolderThroughPlatform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandInTree)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  WideFolder folder;
  Machine machine;
  const auto dosPath = machine.fileSystem.ToDosPath(folder.Path().string());
  if (!dosPath) {
    std::fprintf(stderr, "no drive holds %s\n", folder.Path().c_str());
    return 1;
  }
  g_machine = &machine;
  g_folder = platform::DropLastBackslash(*dosPath);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
