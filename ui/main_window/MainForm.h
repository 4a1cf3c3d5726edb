#pragma once

#include <QMainWindow>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/IniFiles.h"
#include "dirtree/DirTree.h"
#include "platform/PathMapping.h"
#include "ui/main_window/DeletionWorker.h"
#include "ui/main_window/LiveSearchOptions.h"
#include "ui/main_window/SearchWorker.h"
#include "ui/main_window/WorkerPlatform.h"

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QSplitter;

namespace core {
struct Options;
}

namespace platform {
class Registry;
}

namespace ui {

class CheckListBox;
class ResultListModel;
class FormPlacement;
class MenuSkin;
class MessageBoxes;
class ScreenCursors;
class StatusBar;
class WindowProgress;

// What the window reaches the machine through.
struct MainFormMachine {
  dirtree::TDirTree::Machine tree;
  // The Unix path of a DOS path: the INI files beside the program and the temporary folder.
  platform::PathMapping toUnixPath;
  // The system settings the option commands read and write.
  platform::Registry* registry = nullptr;
  // Every message to the user; without one, real message boxes over the window.
  MessageBoxes* messages = nullptr;
  // The shortest time between two sendings of progress from a search or a deletion to the window.
  // Zero: every folder or file is shown, and the worker waits each time until the window has run
  // its pending events once, so that a test acts at a chosen folder or file.
  std::chrono::microseconds minimumEventPassInterval{1000};
  // The platform of each worker thread. A worker left in a call that never returns may outlive
  // the window: it owns what it is given, or shares it.
  WorkerPlatformSource workerPlatform = {};
  // The folder named on the program's command line, a DOS path selected at start-up instead of the
  // remembered one; empty when none was named.
  std::string startFolder = {};
  // Where the window names, in a line of its own, what it leaves aside without a word in the
  // window (a settings file it does not trust); without one, the process's standard error.
  std::function<void(const std::string&)> reportProblem = {};
};

// The one long-running operation the window may be inside. Commands and the close request ask
// it before they start anything: while a search or a deletion runs on its worker, the window
// keeps running its events inside the command.
enum class BusyState { Idle, Searching, Deleting };

// The main window: the tree and filter selector on the left, the result list on the right, the
// status bar below and the main menu.
class TMainForm : public QMainWindow, private SearchReceiver, private DeletionReceiver {
  Q_OBJECT

 public:
  TMainForm(MainFormMachine machine, core::Options& options, QWidget* parent = nullptr);
  ~TMainForm() override;

  // --- Controls ---
  QFrame* PanelDirTree = nullptr;
  QFrame* PanelFilter = nullptr;
  QComboBox* edFilter = nullptr;
  dirtree::TDirTree* DirTree = nullptr;
  QSplitter* S1 = nullptr;
  QFrame* PanelListBox = nullptr;
  QFrame* PanelInfo = nullptr;
  CheckListBox* ListBox = nullptr;
  // What ListBox shows: the found files with their marks.
  ResultListModel* Results = nullptr;
  ui::StatusBar* StatusBar = nullptr;
  FormPlacement* Placement = nullptr;
  MenuSkin* XPMenu = nullptr;

  // --- Main menu ---
  QMenu* Fichier = nullptr;
  QMenu* Edition = nullptr;
  QMenu* Chercher = nullptr;
  QMenu* Outils = nullptr;
  QMenu* Aide = nullptr;
  QAction* mnNouveau = nullptr;
  QAction* mnRemove = nullptr;
  QAction* mnHDNetwork = nullptr;
  QAction* mnFilters = nullptr;
  QAction* mnQuitter = nullptr;
  QAction* mnSelectAll = nullptr;
  QAction* mnInvert = nullptr;
  QAction* mnAllDrive = nullptr;
  QAction* mnAllFilter = nullptr;
  QAction* mnCheck = nullptr;
  QAction* mnLastFolder = nullptr;
  QAction* mnRecherche = nullptr;
  QAction* mnRecycle = nullptr;
  QAction* mnReadOnly = nullptr;
  QAction* mnDetruire = nullptr;
  QAction* mnWeb = nullptr;
  QAction* mnApropos = nullptr;

  // --- State ---
  BusyState Busy() const { return m_busy; }
  bool Searching() const { return m_busy == BusyState::Searching; }
  std::int64_t FoundCount() const { return m_foundCount; }
  std::int64_t FoundTotal() const { return m_foundTotal; }
  bool SavedReadOnly = false;
  ScreenCursors& Cursors() { return *m_screenCursors; }
  const std::string& FiltersFilePath() const { return m_filtersFilePath; }
  const std::string& OptionsFilePath() const { return m_optionsFilePath; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  // The menu's commands, reached through its actions (found by their object names).
  void mnNouveauClick();
  void mnRemoveClick();
  void mnHDNetworkClick();
  void mnFiltersClick();
  void mnQuitterClick();
  void mnSelectAllClick();
  void mnInvertClick();
  void mnAllDriveClick();
  void mnAllFilterClick();
  void mnCheckClick();
  void mnLastFolderClick();
  void mnRechercheClick();
  void mnRecycleClick();
  void mnReadOnlyClick();
  void mnDetruireClick();
  void mnWebClick();
  void mnAproposClick();

 private:
  // One row of the main menu, and the menu's rows in order.
  struct MenuRow;
  static std::span<const MenuRow> MenuRows();

  // --- Start-up and close ---
  void FormCreate();
  void ResetResults();
  void LoadBusyCursor();
  void FormResize();
  void S1Moved();
  // True when the window may close.
  bool FormCloseQuery();
  void FormClose();
  // Rebuilds the filter selector and the state of the two filter commands.
  void FillFilterList();
  void ApplyLoadedOptions();
  void ApplyNetworkDriveOption();
  // Gives a running search the options it reads again at each folder; run by the handlers that
  // change them, mnAllFilterClick (with which FillFilterList ends) and mnCheckClick.
  void PublishSearchOptions();

  // --- Keys seen before the controls; true when the key was used ---
  bool FormKeyPress(int key);
  bool FormKeyDown(int key);

  // The busy state and the busy cursor for its lifetime, whichever way the command ends. A search
  // also disables the tree and the filter selector, which then get back the state their options
  // ask for.
  class BusyScope {
   public:
    BusyScope(TMainForm& form, BusyState state);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TMainForm& m_form;
    BusyState m_state;
  };

  void CreateControls();
  void CreateListPanel();
  void CreateDirTree();
  void CreateMenu();
  void ApplyWindowFont();
  // Runs a command; an error that leaves it reaches the standard error report.
  void RunCommand(const std::function<void()>& command);
  bool IsOwnKeyTarget(QObject* watched) const;
  // F10 opens the first menu, as it does in desktop programs; true when the key was used.
  bool OpenFirstMenu(int key, Qt::KeyboardModifiers modifiers);
  void SelectStartFolder();

  std::string SelectedPattern();
  // Runs the window's events until the worker of `channel` has finished, or was abandoned.
  void AwaitWorker(WorkerChannel& channel);

  // --- News from the workers ---
  void SearchWarning(const std::string& text) override;
  void SearchBegins() override;
  void SearchFound(const FoundFiles& found) override;
  void SearchFailed(const std::string& message) override;
  void EntriesRemoved(const RemovedFiles& removed) override;
  void DeletionEnded(std::int64_t removed) override;
  void FollowCheckMarks(int firstRow, int lastRow);
  void WriteSearchSummary();
  void SetListCommandsEnabled(bool enabled);
  // Asks `question` when undeleted entries remain, after the count of them; true when the list may
  // go (no question, or "Oui"). A running deletion waits at its next file while the question is up,
  // so that the count stays true, and the list's going gives it up.
  bool ConfirmLeavingUndeleted(const std::string& question);
  // Ends the window's wait for the running deletion at once: the deletion may be inside a call
  // that never returns. It goes no further than the file in hand, and nothing it sends afterwards
  // reaches the window.
  void AbandonDeletion();

  platform::TIniFile OpenIniFile(const std::string& dosPath) const;
  // The options file; one that is not trusted reads as empty and cannot be written.
  platform::TIniFile OpenOptionsFile() const;
  void ReportProblem(const std::string& problem) const;
  void SetTreePanelWidth(int width);

  MainFormMachine m_machine;
  core::Options& m_options;
  std::unique_ptr<MessageBoxes> m_ownMessages;
  MessageBoxes* m_messages = nullptr;
  ScreenCursors* m_screenCursors = nullptr;
  std::unique_ptr<WindowProgress> m_progress;
  BusyState m_busy = BusyState::Idle;
  // The worker of the running search or deletion.
  WorkerChannel* m_worker = nullptr;
  std::int64_t m_foundCount = 0;
  std::int64_t m_foundTotal = 0;
  std::optional<std::string> m_searchError;
  // The running deletion's entries, whose check marks the window keeps up to date; the files the
  // window has seen it remove; and its summary's count, once it has ended or been given up.
  std::shared_ptr<DeletionEntries> m_deletionEntries;
  std::int64_t m_deletionRemovedSoFar = 0;
  std::optional<std::int64_t> m_deletionRemoved;
  std::vector<std::string> m_filterEntries;
  // AllFilters, FilesChecked and the filter entries as a running search reads them.
  std::shared_ptr<LiveSearchOptions> m_liveSearchOptions = std::make_shared<LiveSearchOptions>();
  std::string m_filtersFilePath;
  std::string m_optionsFilePath;
  bool m_optionsFileTrusted = true;
};

}  // namespace ui
