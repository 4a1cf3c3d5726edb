#include "cli/RunCommand.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "cli/DeletionLog.h"
#include "cli/DriveRoots.h"
#include "cli/FilterArgument.h"
#include "cli/FiltersRegex.h"
#include "cli/FolderArguments.h"
#include "cli/NetworkEntries.h"
#include "cli/PrintingResultList.h"
#include "cli/ProgressReports.h"
#include "cli/ReviewedList.h"
#include "cli/Summaries.h"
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
#include "core/WildcardRegex.h"
#include "platform/DosPathText.h"
#include "platform/FileAttributes.h"
#include "platform/IniFile.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/ExactUnixPath.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcess.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/PosixLocale.h"

namespace cli {
namespace {

using platform::linux_fs::LinuxFileSystem;

// Reported on standard error, and the command ends with ExitBadUsage.
struct UsageFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string FiltersFileUnixPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute =
      path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, error);
  if (path.empty() || error) {
    throw UsageFailure("« " + path + " » ne nomme aucun fichier des filtres");
  }
  return absolute.lexically_normal().string();
}

void RequireReadableFiltersFile(const std::string& given,
                                const std::optional<std::string>& unixPath) {
  std::error_code error;
  const std::filesystem::file_status status =
      unixPath ? std::filesystem::status(*unixPath, error) : std::filesystem::file_status();
  std::string problem;
  if (!unixPath || status.type() == std::filesystem::file_type::not_found) {
    problem = "il n'existe pas";
  } else if (status.type() == std::filesystem::file_type::directory) {
    problem = "c'est un dossier";
  } else if (!std::ifstream(*unixPath).good()) {
    problem = "il ne peut pas être lu";
  }
  if (!problem.empty()) {
    throw UsageFailure("le fichier des filtres « " + given +
                       " » n'est pas utilisable : " + problem);
  }
}

class Command {
 public:
  Command(const CommandLine& line, int argc, char** argv)
      : m_line(line),
        // Nothing is asked of a volume the command does not search: one whose server went silent
        // would hold the program for good.
        m_drives("/proc/self/mountinfo", platform::linux_fs::DriveProbe::MountTableText()),
        m_fileSystem(m_drives),
        m_process(
            argc, argv,
            [this](const std::string& unixPath) { return m_fileSystem.ToDosPath(unixPath); },
            [this](const std::string& dosPath) { return m_fileSystem.ToUnixPath(dosPath); }) {
    // The command line writes no options: it only looks for a filters file.
    m_process.ReadSettingsOnly();
  }

  int Run();

 private:
  core::FilterList Filters();
  std::string Pattern(const core::FilterList& filters);
  std::vector<std::string> Folders();
  // The folder searched when none is named; the search is refused when it has no DOS path.
  std::string CurrentFolder();
  int Delete(PrintingResultList& results);
  // The filters file read when the command line names none, as the help names it.
  std::string DefaultFiltersFile();
  // Deletes what a reviewed list names (--delete-list), each file only if it is still the one
  // listed.
  int DeleteListed();
  // The deletion log, when one is asked for; opened before anything is searched or deleted.
  void OpenLog() {
    if (m_line.logFile) {
      m_log = std::make_unique<DeletionLog>(*m_line.logFile);
    }
  }
  // Found names are written as stored: their Unix paths come without asking the volume again.
  std::optional<std::string> UnixPathOf(const std::string& dosPath) {
    return platform::linux_fs::ExactUnixPath(m_drives, dosPath);
  }

  const CommandLine& m_line;
  platform::linux_fs::DriveTable m_drives;
  LinuxFileSystem m_fileSystem;
  platform::linux_fs::PosixLocale m_locale;
  platform::linux_fs::LinuxProcess m_process;
  core::Options m_options;
  // The filter entries the engine searches one after the other in each folder.
  std::vector<std::string> m_searchedEntries;
  std::unique_ptr<DeletionLog> m_log;
};

core::FilterList Command::Filters() {
  // No options file is read: the built-in entry stays listed and the filters file is used.
  m_options.Filters = true;
  std::string dosPath;
  std::optional<std::string> unixPath;
  if (!m_line.filtersFile) {
    const core::SettingsFiles files = core::LocateSettingsFiles(m_process, m_fileSystem);
    for (const std::string& ignored : files.ignored) {
      std::fprintf(stderr, "vignetrix-cli: %s\n", ignored.c_str());
    }
    dosPath = files.filtersFile;
  } else {
    dosPath = *m_line.filtersFile;
    unixPath = platform::HasDriveColon(dosPath) ? m_fileSystem.ToUnixPath(dosPath)
                                                : FiltersFileUnixPath(dosPath);
    // A file named on the command line is wanted: searching without its filters would answer
    // another question than the one asked.
    RequireReadableFiltersFile(dosPath, unixPath);
  }
  const platform::TIniFile file =
      core::OpenIniFile(dosPath, [&](const std::string& path) -> std::optional<std::string> {
        return m_line.filtersFile ? unixPath : m_fileSystem.ToUnixPath(path);
      });
  return core::FillFilterList(m_options, file);
}

std::string Command::Pattern(const core::FilterList& filters) {
  // Each -f is an entry "description (pattern)" or a pattern alone.
  std::vector<std::string> given;
  for (const std::string& entry : m_line.filters) {
    const std::string problem = FilterArgumentProblem(entry);
    if (!problem.empty()) {
      throw UsageFailure(InvalidFilterArgumentMessage(entry, problem));
    }
    const bool isEntry = entry.find('(') != std::string::npos;
    given.push_back(isEntry ? entry : "(" + entry + ")");
  }
  const bool useFileFilters = m_line.allFilters && !filters.allFiltersCommandUnchecked;
  if (useFileFilters) {
    m_searchedEntries = filters.entries;
  }
  m_searchedEntries.insert(m_searchedEntries.end(), given.begin(), given.end());
  // One entry is searched as the window searches its selected filter; several as it searches
  // all filters, each folder read once for all of them.
  const bool severalEntries = useFileFilters || given.size() > 1;
  m_options.AllFilters = severalEntries;
  if (severalEntries) {
    return {};
  }
  const std::string entry =
      given.empty() ? core::Unscramble(core::BuiltInFilterEntry) : given.front();
  return m_locale.ToLower(core::ExtractFilterPattern(entry));
}

std::vector<std::string> Command::Folders() {
  std::vector<std::string> folders;
  if (m_line.allDrives) {
    return AllDriveRoots(m_drives, m_line);
  }
  std::vector<std::string> given = m_line.folders;
  if (given.empty()) {
    given.push_back(CurrentFolder());
  }
  for (const std::string& argument : given) {
    folders.push_back(ResolveFolderArgument(m_fileSystem, argument));
  }
  return WithoutNestedFolders(folders);
}

std::string Command::CurrentFolder() {
  std::string current = m_process.CurrentDirectory();
  if (!current.empty()) {
    return current;
  }
  std::error_code error;
  const std::filesystem::path unixPath = std::filesystem::current_path(error);
  if (error) {
    throw UsageFailure(
        "le dossier courant n'existe plus (supprimé depuis qu'on s'y trouve) : rien n'a été "
        "cherché ; nommez le DOSSIER à chercher");
  }
  throw UsageFailure("le dossier courant " + unixPath.string() +
                     " n'est sur aucun lecteur : rien n'a été cherché ; nommez le DOSSIER à "
                     "chercher");
}

int Command::Delete(PrintingResultList& results) {
  m_options.UseRecycleBin = m_line.recycle;
  m_options.ReadOnlyFiles = m_line.readOnlyFiles;
  // A network drive has no trash: a pass to the trash deletes its files for good.
  const std::vector<std::size_t> networkEntries =
      m_options.UseRecycleBin ? EntriesOnNetworkDrives(results, m_fileSystem)
                              : std::vector<std::size_t>();
  if (!m_line.assumeYes) {
    const Answer answer =
        AskYesNo(core::DeletionQuestion(m_options.UseRecycleBin, !networkEntries.empty()));
    if (answer != Answer::Yes) {
      std::fprintf(stderr, "Suppression annulée\n");
      return answer == Answer::Interrupted ? ExitInterrupted : ExitFound;
    }
  }
  core::StopSignal stop;
  DeletionProgress progress(results, stop);
  // Unasked, nobody heard that warning: those files stay unless the command line said otherwise.
  if (m_line.assumeYes && !m_line.permanentNetwork) {
    for (const std::size_t index : networkEntries) {
      results.SetChecked(index, false);
      progress.FileLeftOnNetworkDrive(results.Text(index));
    }
  }
  platform::linux_fs::LinuxShell shell = platform::linux_fs::MakeLinuxShell(m_fileSystem);
  LoggedDeletion logged(
      progress, stop, m_log.get(), results,
      [this](const std::string& path) { return UnixPathOf(path); }, m_fileSystem);
  const std::size_t selected = results.Count();
  const std::int64_t removed = core::DeleteSelectedEntries(
      results, m_options.UseRecycleBin, m_options.ReadOnlyFiles, logged, m_fileSystem, shell, stop);
  const bool interrupted = progress.Interrupted();
  std::fprintf(stderr, "%s\n",
               DeletionSummaryLine(interrupted, removed, results.FreedSize(), m_locale).c_str());
  if (interrupted) {
    // Files the pass never came to were not refused: they are counted, not named.
    const std::size_t accounted = static_cast<std::size_t>(removed) + progress.FilesNotRemoved();
    if (selected > accounted) {
      const auto left = static_cast<std::int64_t>(selected - accounted);
      std::fprintf(stderr, "vignetrix-cli: suppression interrompue : %lld%s%s\n",
                   static_cast<long long>(left), core::PluralS(" fichier", left).c_str(),
                   core::PluralS(" laissé", left).c_str());
    }
    return ExitInterrupted;
  }
  return static_cast<std::size_t>(removed) == selected ? ExitFound : ExitDeletionFailed;
}

std::string Command::DefaultFiltersFile() {
  const std::string dosPath = core::LocateSettingsFiles(m_process, m_fileSystem).filtersFile;
  const std::string shown = m_fileSystem.ToUnixPath(dosPath).value_or(dosPath);
  const std::uint32_t attributes = m_fileSystem.GetFileAttributes(dosPath);
  const bool present = attributes != platform::InvalidFileAttributes &&
                       (attributes & platform::AttributeDirectory) == 0;
  return present ? shown : shown + " (absent)";
}

int Command::DeleteListed() {
  const std::vector<FileRecord> records = ReadReviewedList(*m_line.deleteList);
  OpenLog();
  core::SearchState state;
  PrintingResultList results(state, {m_line.unixPaths, m_line.sizes, m_line.nullTerminated},
                             [this](const std::string& path) { return UnixPathOf(path); }, {});
  const std::vector<RecordLeft> left =
      AppendListedFiles(records, results, state,
                        [this](const std::string& path) { return m_fileSystem.ToDosPath(path); });
  std::fflush(stdout);
  for (const RecordLeft& record : left) {
    std::fprintf(stderr, "vignetrix-cli: non supprimé : %s (%s)\n", record.record.path.c_str(),
                 record.reason.c_str());
    if (m_log && !m_log->Append(record.record, {LocalTimeNow(), "left", record.reason, {}})) {
      throw std::runtime_error("le journal « " + m_log->Path() +
                               " » ne peut pas être écrit : " + m_log->Failure());
    }
  }
  std::fprintf(stderr, "%s\n",
               core::SearchSummary(results.Count() == 0, static_cast<std::int64_t>(results.Count()),
                                   results.TotalSize(), m_locale)
                   .c_str());
  if (results.Count() == 0) {
    return left.empty() ? ExitNothingFound : ExitDeletionFailed;
  }
  const int status = Delete(results);
  return status == ExitFound && !left.empty() ? ExitDeletionFailed : status;
}

int Command::Run() {
  if (m_line.help) {
    std::fputs(UsageText(DefaultFiltersFile()).c_str(), stdout);
    return ExitFound;
  }
  if (m_line.listDrives) {
    PrintDrives(m_drives, m_fileSystem);
    return ExitFound;
  }
  const core::FilterList filters = Filters();
  if (m_line.listFilters) {
    for (const std::string& entry : filters.entries) {
      std::printf("%s\n", entry.c_str());
    }
    return ExitFound;
  }
  // A deletion that could not be confirmed is refused before a search it would waste.
  if (m_line.deleteFound && !m_line.assumeYes && !CanAskOnTerminal()) {
    throw UsageFailure(
        "rien n'a été supprimé : confirmez avec « --yes » quand l'entrée standard n'est pas un "
        "terminal");
  }
  if (m_line.deleteList) {
    return DeleteListed();
  }
  const std::string pattern = Pattern(filters);
  if (m_line.printRegex || m_line.printBasicRegex) {
    return PrintFiltersRegex(
        SearchedPatterns(m_options.AllFilters, m_searchedEntries, pattern, m_locale), m_locale,
        m_line.printRegex ? core::RegexSyntax::Extended : core::RegexSyntax::Basic);
  }
  const std::vector<std::string> folders = Folders();
  OpenLog();
  std::optional<ReviewedListWriter> list;
  if (m_line.outputList) {
    list.emplace(*m_line.outputList);
  }

  core::SearchState state;
  ProgressLine line;
  PrintingResultList results(
      state, {m_line.unixPaths, m_line.sizes, m_line.nullTerminated},
      [this](const std::string& path) { return UnixPathOf(path); },
      [&line] { line.MakeRoomForOutput(); });
  TerminalProgress progress(state, line, results);
  core::SearchEngine engine(
      {m_fileSystem, m_locale, results, progress, state, m_options, m_searchedEntries});
  for (const std::string& folder : folders) {
    engine.SearchFolderTree(folder, pattern);
  }
  std::fflush(stdout);
  line.Erase();
  const bool interrupted = InterruptCount() > 0;
  // A file that several filter entries match is counted once, as it is listed once.
  std::fprintf(stderr, "%s\n",
               SearchSummaryLine(interrupted, static_cast<std::int64_t>(results.Count()),
                                 results.TotalSize(), m_locale)
                   .c_str());
  if (progress.UnreadFolders() > 0) {
    std::fprintf(stderr, "vignetrix-cli: %d%s%s\n", progress.UnreadFolders(),
                 core::PluralS(" dossier", progress.UnreadFolders()).c_str(),
                 core::PluralS(" illisible", progress.UnreadFolders()).c_str());
  }
  if (list) {
    list->Write(results, [this](const std::string& path) { return UnixPathOf(path); });
  }
  if (interrupted) {
    // A deletion asked for and stopped before its first file says so, as a refused one does.
    if (m_line.deleteFound && results.Count() > 0) {
      std::fprintf(stderr, "Suppression annulée\n");
    }
    return ExitInterrupted;
  }
  if (results.Count() == 0) {
    return ExitNothingFound;
  }
  return m_line.deleteFound ? Delete(results) : ExitFound;
}

}  // namespace

int RunCommand(const CommandLine& commandLine, int argc, char** argv) {
  // Before the first look at a volume: one whose server went silent blocks the thread that
  // looks, which must not be the one to take Ctrl+C.
  InstallInterruptHandler();
  try {
    Command command(commandLine, argc, argv);
    return command.Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vignetrix-cli: %s\n", error.what());
    return ExitBadUsage;
  }
}

}  // namespace cli
