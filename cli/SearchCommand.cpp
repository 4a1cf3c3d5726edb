/*
 * Carries a command line from its options to an exit status: it lists drives or filters, or
 * searches folder trees for a pattern and, when asked, deletes what was found. Command owns the
 * drive table, file system, locale and process that its steps share, and Run takes those steps in
 * a fixed order: filters, pattern, folders, search, deletion. Choices reach the core code through
 * the shared core::CurrentOptions(), filled in before the engine or the deletion starts. A bad
 * pattern or folder throws UsageFailure, which RunCommand turns into a message and a status.
 */
#include "cli/SearchCommand.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "cli/PrintingResultList.h"
#include "cli/Terminal.h"
#include "core/DeletionEngine.h"
#include "core/FilterList.h"
#include "core/IniFiles.h"
#include "core/Options.h"
#include "core/ProgressHook.h"
#include "core/ScrambledString.h"
#include "core/SearchEngine.h"
#include "core/SettingsLocation.h"
#include "core/StatusTexts.h"
#include "core/StoredStrings.h"
#include "core/SystemHelpers.h"
#include "core/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxLocale.h"
#include "platform/linux/LinuxProcess.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/Trash.h"
#include "platform/linux/VolumeIdentity.h"

namespace cli {
namespace {

using platform::linux_fs::LinuxFileSystem;

// Reported on standard error, and the command ends with ExitBadUsage.
struct UsageFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "X:" in front makes a DOS path, whatever X is: a character that is no letter is then reported
// as an invalid drive rather than looked for as a Unix name.
bool IsDosPath(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// The path is tidied as text only, so it need not exist and links are not followed: from /home/a,
// "../b" gives /home/b.
std::string AbsoluteUnixPath(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

class TerminalProgress : public core::ProgressHook {
 public:
  TerminalProgress(core::SearchState& state, ProgressLine& line) : m_state(state), m_line(line) {}
  void ShowStatus(const std::string& text) override { m_line.Show(text, m_state.FoundCount); }
  // The interrupt count never goes down, so once Ctrl+C has come, every later call clears the flag
  // again.
  void PumpMessages() override {
    if (InterruptCount() > 0) {
      m_state.ContinueSearch = false;
    }
  }

 private:
  core::SearchState& m_state;
  ProgressLine& m_line;
};

// During a deletion the first Ctrl+C lets the current file finish; emptying the list is what
// tells the deletion pass to stop there.
class DeletionProgress : public core::ProgressHook {
 public:
  explicit DeletionProgress(core::ResultList& results) : m_results(results) {}
  void ShowStatus(const std::string&) override {}
  void PumpMessages() override {
    if (Interrupted()) {
      m_results.Clear();
    }
  }
  bool Interrupted() const { return InterruptCount() > m_interruptsBefore; }

 private:
  core::ResultList& m_results;
  // Taken at construction, so only a Ctrl+C that comes after this point counts as interrupting the
  // deletion.
  int m_interruptsBefore = InterruptCount();
};

void PrintDrives(platform::linux_fs::DriveTable& drives) {
  for (const auto& drive : drives.Drives()) {
    const auto serial = platform::linux_fs::VolumeSerial(drive.mount);
    char serialText[16];
    // A volume without a serial prints as FFFFFFFF, and shorter serials are padded with zeros:
    // 0x1A2B gives 00001A2B.
    std::snprintf(serialText, sizeof serialText, "%08X", serial.value_or(0xFFFFFFFFu));
    std::printf("%c:\t%u\t%s\t%s\t%s\n", drive.letter, drive.kind,
                platform::linux_fs::VolumeLabel(drive.mount).c_str(), serialText,
                drive.mount.mountPoint.c_str());
  }
}

// Starts from the drives the file system reports and only clears bits, so a drive missing from
// that mask is never added. Bit 0 stands for A: and bit 25 for Z:.
platform::DriveMask WantedDrives(platform::FileSystem& fileSystem, const CommandLine& line) {
  platform::DriveMask mask = fileSystem.LogicalDrives();
  for (int index = 0; index < 26; ++index) {
    const std::string root{static_cast<char>('A' + index), ':', '\\'};
    const platform::DriveKind kind = fileSystem.GetDriveKind(root);
    // Removable and remote drives need their option; unknown, fixed, RAM and rootless drives, and
    // kinds numbered above the RAM disk, are kept without one. Whatever is left is dropped.
    const bool wanted = kind == platform::DriveUnknown || kind == platform::DriveFixed ||
                        kind == platform::DriveRamDisk || kind == platform::DriveNoRootDirectory ||
                        kind > platform::DriveRamDisk ||
                        (kind == platform::DriveRemovable && line.removableDrives) ||
                        (kind == platform::DriveRemote && line.networkDrives);
    if (!wanted) {
      // For C: the index is 2 and the cleared bit is 4, so a mask of 12 (C: and D:) becomes 8 (D:
      // alone).
      mask &= ~(platform::DriveMask{1} << index);
    }
  }
  return mask;
}

class Command {
 public:
  Command(const CommandLine& line, int argc, char** argv)
      : m_line(line),
        m_fileSystem(m_drives),
        m_process(argc, argv, [this](const std::string& unixPath) {
          return m_fileSystem.ToDosPath(unixPath);
        }) {}

  int Run();

 private:
  core::FilterList Filters();
  std::string Pattern(const core::FilterList& filters);
  std::vector<std::string> Folders();
  int Delete(PrintingResultList& results);

  // Held by reference: the command line must outlive the Command.
  const CommandLine& m_line;
  // Members are built in this order, and it matters: m_fileSystem is constructed from m_drives,
  // and the callback given to m_process uses m_fileSystem.
  platform::linux_fs::DriveTable m_drives;
  LinuxFileSystem m_fileSystem;
  platform::linux_fs::LinuxLocale m_locale;
  platform::linux_fs::LinuxProcess m_process;
};

core::FilterList Command::Filters() {
  core::Options& options = core::CurrentOptions();
  options.Defaulft = true;
  options.Filters = true;
  std::string dosPath;
  std::optional<std::string> unixPath;
  // Three cases: no file given takes the located settings file, "X:..." is used as a DOS path, and
  // anything else is a Unix name, kept as typed in dosPath and made absolute in unixPath.
  if (!m_line.filtersFile) {
    dosPath = core::LocateSettingsFiles(m_process, m_fileSystem).filtersFile;
  } else if (IsDosPath(*m_line.filtersFile)) {
    dosPath = *m_line.filtersFile;
  } else {
    dosPath = *m_line.filtersFile;
    unixPath = AbsoluteUnixPath(*m_line.filtersFile);
  }
  const platform::TIniFile file =
      core::OpenIniFile(dosPath, [&](const std::string& path) -> std::optional<std::string> {
        // A Unix name is answered directly, without going through the drive table; only DOS paths
        // are converted.
        return unixPath ? unixPath : m_fileSystem.ToUnixPath(path);
      });
  return core::FillFilterList(options, file);
}

std::string Command::Pattern(const core::FilterList& filters) {
  const std::string entry =
      m_line.filter.value_or(core::Unscramble(core::BuiltInFilterEntry));
  // The filters file can veto the option: with allFiltersCommandUnchecked set, asking for all
  // filters has no effect and a pattern is needed again.
  const bool useAllFilters = m_line.allFilters && !filters.allFiltersCommandUnchecked;
  core::CurrentOptions().AllFilters = useAllFilters;
  // Text with a "(" is taken as a whole filter entry and its pattern extracted; without one, the
  // text itself is the pattern, so "*.TXT" becomes "*.txt".
  const std::string pattern = m_locale.ToLower(
      entry.find('(') != std::string::npos ? core::ExtractFilterPattern(entry) : entry);
  // An empty pattern is accepted only when all filters are in use.
  if (pattern.empty() && !useAllFilters) {
    throw UsageFailure(core::InvalidFilterMessage(pattern));
  }
  return pattern;
}

std::vector<std::string> Command::Folders() {
  std::vector<std::string> folders;
  // All drives win over any folders given, which are then ignored. A drive whose root cannot be
  // found is skipped here, whereas a bad folder argument below stops the command.
  if (m_line.allDrives) {
    const platform::DriveMask mask = WantedDrives(m_fileSystem, m_line);
    for (int index = 0; index < 26; ++index) {
      const std::string root{static_cast<char>('A' + index), ':', '\\'};
      if ((mask & (platform::DriveMask{1} << index)) != 0 && m_fileSystem.DirectoryExists(root)) {
        folders.push_back(root);
      }
    }
    return folders;
  }
  std::vector<std::string> given = m_line.folders;
  if (given.empty()) {
    // The current directory then passes the same checks as a typed folder.
    given.push_back(m_process.CurrentDirectory());
  }
  for (const std::string& argument : given) {
    std::optional<std::string> dosPath = argument;
    if (!IsDosPath(argument)) {
      dosPath = m_fileSystem.ToDosPath(AbsoluteUnixPath(argument));
      if (!dosPath) {
        throw UsageFailure(core::FolderUnavailableMessage(argument));
      }
    }
    // The window searches the tree's folder paths, which are upper case with a backslash at
    // the end; the same folder gives the same results here.
    std::string folder = m_locale.ToUpper(*dosPath);
    // "C:" becomes "C:\" and "C:\TEMP" becomes "C:\TEMP\"; a path already ending in a backslash is
    // unchanged.
    if (folder.back() != '\\') {
      folder += '\\';
    }
    // Checked before the folder, so that a missing drive is reported as such and not as a missing
    // folder.
    if (!core::DriveAvailable(m_fileSystem, folder[0])) {
      throw UsageFailure(core::DriveUnavailableMessage(folder[0]));
    }
    if (!m_fileSystem.DirectoryExists(folder)) {
      throw UsageFailure(core::FolderUnavailableMessage(folder));
    }
    folders.push_back(folder);
  }
  return folders;
}

int Command::Delete(PrintingResultList& results) {
  core::Options& options = core::CurrentOptions();
  // Set before the question is built, because its wording depends on UseRecycleBin.
  options.UseRecycleBin = m_line.recycle;
  options.ReadOnlyFiles = m_line.readOnlyFiles;
  if (!m_line.assumeYes) {
    const std::string question = core::DeletionQuestion(options.UseRecycleBin, false);
    if (!StandardInputIsTerminal()) {
      std::fprintf(stderr,
                   "vignetrix-cli: rien n'a été supprimé : confirmez avec « --yes » quand "
                   "l'entrée standard n'est pas un terminal\n");
      return ExitBadUsage;
    }
    if (!AskYesNo(question)) {
      return ExitFound;
    }
  }
  // The callbacks give the shell the same path and drive mapping as the search. They capture this
  // Command, so the shell must not outlive it.
  platform::linux_fs::LinuxShell shell(
      [this](const std::string& path) { return m_fileSystem.ToUnixPath(path); },
      [this](const std::string& root) { return m_fileSystem.GetDriveKind(root); },
      [this](const std::string& root) -> std::optional<std::string> {
        const auto volume = m_fileSystem.GetVolumeInformation(root);
        return volume ? std::optional<std::string>(volume->label) : std::nullopt;
      },
      platform::linux_fs::Trash::ForCurrentUser());
  // Counted before the deletion, since an interruption empties the list and would leave nothing to
  // compare with.
  const std::size_t selected = results.Count();
  DeletionProgress progress(results);
  const std::int64_t removed = core::DeleteSelectedEntries(
      results, options.UseRecycleBin, options.ReadOnlyFiles, progress, m_fileSystem, shell);
  std::fprintf(stderr, "%s\n", core::DeletionSummary(removed).c_str());
  // Tested before the counts, so an interrupted deletion gives ExitInterrupted even if files were
  // left. Otherwise 4 removed out of 5 selected gives ExitDeletionFailed.
  if (progress.Interrupted()) {
    return ExitInterrupted;
  }
  return static_cast<std::size_t>(removed) == selected ? ExitFound : ExitDeletionFailed;
}

int Command::Run() {
  // Answered before Filters(), so listing drives opens no filters file.
  if (m_line.listDrives) {
    PrintDrives(m_drives);
    return ExitFound;
  }
  const core::FilterList filters = Filters();
  if (m_line.listFilters) {
    for (const std::string& entry : filters.entries) {
      std::printf("%s\n", entry.c_str());
    }
    return ExitFound;
  }
  const std::string pattern = Pattern(filters);
  const std::vector<std::string> folders = Folders();

  // One state serves the whole run: TerminalProgress clears ContinueSearch in it, and the summary
  // reads its totals. It is declared first so that it outlives the objects that refer to it.
  core::SearchState state;
  PrintingResultList results(
      state, {m_line.unixPaths, m_line.sizes, m_line.nullTerminated},
      [this](const std::string& path) { return m_fileSystem.ToUnixPath(path); });
  ProgressLine line;
  TerminalProgress progress(state, line);
  core::SearchEngine engine({m_fileSystem, m_locale, results, progress, state,
                             core::CurrentOptions(), filters.entries});
  // Listings and usage errors have already left by now, so the watcher thread starts only when
  // there is a search to stop.
  InstallInterruptHandler();
  for (const std::string& folder : folders) {
    engine.SearchFolderTree(folder, pattern);
  }
  // Buffered results go out before the summary, which uses another stream; the progress line is
  // then erased so that the summary does not run on from it.
  std::fflush(stdout);
  line.Erase();
  std::fprintf(stderr, "%s\n",
               core::SearchSummary(results.Count() == 0, state.FoundCount, state.FoundTotal,
                                   m_locale)
                   .c_str());
  // Comes before the other outcomes: an interrupted search reports ExitInterrupted even with
  // nothing found, and never goes on to delete.
  if (InterruptCount() > 0) {
    return ExitInterrupted;
  }
  if (results.Count() == 0) {
    return ExitNothingFound;
  }
  return m_line.deleteFound ? Delete(results) : ExitFound;
}

}  // namespace

int RunCommand(const CommandLine& commandLine, int argc, char** argv) {
  try {
    Command command(commandLine, argc, argv);
    return command.Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vignetrix-cli: %s\n", error.what());
    return ExitBadUsage;
  }
}

}  // namespace cli
