#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <cstdio>
#include <exception>
#include <optional>

#include "core/FilterList.h"
#include "core/Options.h"
#include "core/SettingsLocation.h"
#include "core/SystemHelpers.h"
#include "ui/components/FormPlacement.h"
#include "ui/components/MenuSkin.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/Pictures.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/ScreenCursors.h"
#include "ui/components/StatusBar.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/WindowProgress.h"
#include "ui/main_window/WindowTexts.h"

namespace ui {
namespace {

constexpr int InitialWidth = 750;
constexpr int InitialHeight = 528;
constexpr int MinimumWidth = 300;
constexpr int MinimumHeight = 370;
constexpr int FontPoints = 8;

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

}  // namespace

TMainForm::TMainForm(MainFormMachine machine, core::Options& options, QWidget* parent)
    : QMainWindow(parent), m_machine(std::move(machine)), m_options(options) {
  setObjectName("MainForm");
  setWindowTitle(window_texts::Title);
  setWindowIcon(ProgramIcon());
  setFont(QFont("MS Sans Serif", FontPoints));
  setMinimumSize(MinimumWidth, MinimumHeight);
  resize(InitialWidth, InitialHeight);
  CentreOnScreen(*this);

  if (m_machine.messages == nullptr) {
    m_ownMessages = std::make_unique<QtMessageBoxes>(this);
    m_messages = m_ownMessages.get();
  } else {
    m_messages = m_machine.messages;
  }
  m_screenCursors = new ScreenCursors(this);

  CreateControls();
  m_progress = std::make_unique<WindowProgress>(*StatusBar, *Results);
  connect(Results, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            FollowCheckMarks(topLeft.row(), bottomRight.row());
          });
  CreateMenu();
  Placement = new FormPlacement(*this, this);
  XPMenu = new MenuSkin(*menuBar(), this);
  // The window sees key presses before its controls.
  qApp->installEventFilter(this);

  // Loading the window's description ends with the tree reading its drives.
  DirTree->Loaded();
  RunCommand([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  ResetResults();
  // Beside the program, unless it is an installed copy or may not keep them there.
  const core::SettingsFiles files =
      core::LocateSettingsFiles(m_machine.tree.process, m_machine.tree.fileSystem);
  for (const std::string& ignored : files.ignored) {
    ReportProblem(ignored);
  }
  m_filtersFilePath = files.filtersFile;
  m_optionsFilePath = files.optionsFile;
  m_optionsFileTrusted = files.optionsTrusted;
  Placement->SetIniFile([this] { return OpenOptionsFile(); });
  Placement->SetActive(true);
  core::LoadOptions(m_options, OpenOptionsFile(), DirTree->GetSelectedPath());
  ApplyLoadedOptions();
  SelectStartFolder();
  FillFilterList();
  XPMenu->SetActive(true);
  LoadBusyCursor();
}

void TMainForm::ApplyWindowFont() {
  if (core::UseModernFont(m_machine.tree.process)) {
    QFont modern = font();
    modern.setFamily("Verdana");
    setFont(modern);
    XPMenu->SetFontName("Verdana");
  }
}

void TMainForm::ResetResults() {
  ApplyWindowFont();
  Results->Clear();
  StatusBar->SetText({});
  SetListCommandsEnabled(false);
  m_foundCount = 0;
  m_foundTotal = 0;
  QCoreApplication::processEvents();
}

void TMainForm::SetListCommandsEnabled(bool enabled) {
  mnDetruire->setEnabled(enabled);
  mnSelectAll->setEnabled(enabled);
  mnInvert->setEnabled(enabled);
}

platform::TIniFile TMainForm::OpenIniFile(const std::string& dosPath) const {
  return core::OpenIniFile(dosPath, m_machine.toUnixPath);
}

platform::TIniFile TMainForm::OpenOptionsFile() const {
  return m_optionsFileTrusted ? OpenIniFile(m_optionsFilePath)
                              : platform::TIniFile(std::string(), m_optionsFilePath);
}

void TMainForm::ReportProblem(const std::string& problem) const {
  if (m_machine.reportProblem) {
    m_machine.reportProblem(problem);
  } else {
    std::fprintf(stderr, "vignetrix: %s\n", problem.c_str());
  }
}

void TMainForm::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    m_messages->ReportError(error.what());
  }
}

void TMainForm::mnQuitterClick() {
  close();
}

void TMainForm::FormClose() {
  platform::TIniFile file = OpenOptionsFile();
  core::SaveOptions(m_options, file, DirTree->GetSelectedPath());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool canClose = false;
  RunCommand([&] { canClose = FormCloseQuery(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  // A save that fails is reported, and the window closes all the same: the user is never held
  // in a window that cannot close, and the atomic writes leave no half-written file behind.
  RunCommand([this] {
    FormClose();
    Placement->SaveFormPlacement();
  });
  event->accept();
}

}  // namespace ui
