#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/support/AccessibilityBus.h"
#include "tests/support/RealWindow.h"

// The built program in a real X window, driven with keys as a user drives it and judged by what
// it leaves on disk.
namespace {

using test_support::ProgramCopy;
using test_support::WaitUntil;
using test_support::XServer;

class RealWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (m_server.ToolMissing()) {
      GTEST_SKIP() << m_server.Problem().toStdString();
    }
    ASSERT_TRUE(m_server.Problem().isEmpty()) << m_server.Problem().toStdString();
  }

  void MakeFile(const QString& relative, QFile::Permissions permissions = {}) {
    const QString path = Tree() + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("thumbnails");
    file.close();
    if (permissions) {
      file.setPermissions(permissions);
    }
  }

  bool Exists(const QString& relative) { return QFileInfo::exists(Tree() + "/" + relative); }

  QString Tree() const { return m_files.path() + "/tree"; }

  // Starts the program with the tree selected and these options, and waits for its window.
  QString StartOnTree(const QByteArray& options = {}) {
    const std::optional<std::string> folder = test_support::DosPathOf(Tree());
    EXPECT_TRUE(folder.has_value());
    m_program.WriteOptions(
        "[OPTIONS]\nFolderName=" + QByteArray::fromStdString(folder.value_or("")) + "\n" + options);
    EXPECT_TRUE(m_program.Start(m_server, Tree()));
    return m_server.WaitForWindow("Vignetrix").value_or(QString());
  }

  // Asks for the deletion until the list commands are usable (the search has ended), then
  // answers the confirmation with "&Oui".
  bool DeleteSelectedFiles(const QString& window) {
    std::optional<QString> question;
    for (int attempt = 0; attempt < 15 && !question; ++attempt) {
      m_server.SendKeys(window, {"ctrl+Delete"});
      question = m_server.WaitForWindow("Confirmation", 2000);
    }
    return question && m_server.SendKeys(*question, {"alt+o"});
  }

  // Presses Ctrl+Q until the program ends (a key sent while the window is still settling on a
  // busy machine may be lost); its exit code.
  std::optional<int> QuitWithCtrlQ(const QString& window, ProgramCopy& program) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      m_server.SendKeys(window, {"ctrl+q"});
      if (const std::optional<int> code = program.WaitForExit(3000)) {
        return code;
      }
    }
    return std::nullopt;
  }
  std::optional<int> QuitWithCtrlQ(const QString& window) {
    return QuitWithCtrlQ(window, m_program);
  }

  QString OptionsText() const {
    QFile options(m_program.OptionsFile());
    return options.open(QIODevice::ReadOnly) ? QString::fromUtf8(options.readAll()) : QString();
  }

  XServer m_server;
  ProgramCopy m_program{VIGNETRIX_WINDOW_PATH};
  QTemporaryDir m_files;
};

TEST_F(RealWindowTest, CtrlQClosesTheWindowAndWritesTheOptionsBesideTheProgram) {
  ASSERT_TRUE(m_program.Start(m_server, m_files.path()));
  const std::optional<QString> window = m_server.WaitForWindow("Vignetrix");
  ASSERT_TRUE(window.has_value());

  EXPECT_EQ(QuitWithCtrlQ(*window), 0);

  QFile options(m_program.OptionsFile());
  ASSERT_TRUE(options.open(QIODevice::ReadOnly));
  const QByteArray text = options.readAll();
  EXPECT_TRUE(text.contains("[OPTIONS]")) << text.toStdString();
  EXPECT_TRUE(text.contains("Splitter=270")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Interface]")) << text.toStdString();
  // Nothing is left in the temporary folder by the busy cursor.
  EXPECT_EQ(QDir(m_program.TemporaryFolder()).entryList(QDir::Files), QStringList());
}

TEST_F(RealWindowTest, ThePreparedOptionsComeBackAsTheyWereLeft) {
  MakeFile("Thumbs.db");
  const QString window =
      StartOnTree("LastFolder=1\nUseRecycleBin=1\nReadOnlyFiles=0\nAllFilters=1\nFilesChecked=0\n");
  ASSERT_FALSE(window.isEmpty());

  EXPECT_EQ(QuitWithCtrlQ(window), 0);

  QFile options(m_program.OptionsFile());
  ASSERT_TRUE(options.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(options.readAll());
  const std::optional<std::string> folder = test_support::DosPathOf(Tree());
  ASSERT_TRUE(folder.has_value());
  // The recycle bin leaves ReadOnlyFiles as it was; a single filter entry turns AllFilters off.
  for (const QString& line :
       {QString("UseRecycleBin=1"), QString("ReadOnlyFiles=0"), QString("AllFilters=0"),
        QString("FilesChecked=0"), QString("LastFolder=1"),
        "FolderName=" + QString::fromStdString(*folder)}) {
    EXPECT_TRUE(text.contains(line, Qt::CaseInsensitive)) << line.toStdString() << "\n"
                                                          << text.toStdString();
  }
}

TEST_F(RealWindowTest, SearchesAFolderAndDeletesForGoodAllButAReadOnlyFile) {
  MakeFile("a/Thumbs.db");
  MakeFile("b/c/thumbs.db");
  MakeFile("b/locked/Thumbs.db", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  MakeFile("b/photo.jpg");
  const QString window = StartOnTree();
  ASSERT_FALSE(window.isEmpty());

  ASSERT_TRUE(m_server.SendKeys(window, {"ctrl+f"}));
  ASSERT_TRUE(DeleteSelectedFiles(window));

  EXPECT_TRUE(WaitUntil([&] { return !Exists("a/Thumbs.db") && !Exists("b/c/thumbs.db"); }, 30000));
  EXPECT_TRUE(Exists("b/locked/Thumbs.db"));
  EXPECT_TRUE(Exists("b/photo.jpg"));

  // The read-only file is still listed: closing asks first.
  ASSERT_TRUE(m_server.SendKeys(window, {"ctrl+q"}));
  const std::optional<QString> question = m_server.WaitForWindow("Confirmation");
  ASSERT_TRUE(question.has_value());
  ASSERT_TRUE(m_server.SendKeys(*question, {"alt+o"}));
  EXPECT_EQ(m_program.WaitForExit(30000), 0);
  EXPECT_TRUE(QFileInfo::exists(m_program.OptionsFile()));
}

// "vignetrix FOLDER", as a file manager's "Open with" runs it: the folder, typed relative to the
// working folder, is the one searched, and the one remembered at close.
TEST_F(RealWindowTest, AFolderOnTheCommandLineIsTheOneSearched) {
  MakeFile("given/Thumbs.db");
  MakeFile("remembered/Thumbs.db");
  const std::optional<std::string> given = test_support::DosPathOf(Tree() + "/given");
  const std::optional<std::string> remembered = test_support::DosPathOf(Tree() + "/remembered");
  ASSERT_TRUE(given.has_value() && remembered.has_value());
  m_program.WriteOptions(
      "[OPTIONS]\nLastFolder=1\nFolderName=" + QByteArray::fromStdString(*remembered) + "\n");
  ASSERT_TRUE(m_program.Start(m_server, Tree(), {"given"}));
  const std::optional<QString> window = m_server.WaitForWindow("Vignetrix");
  ASSERT_TRUE(window.has_value());

  ASSERT_TRUE(m_server.SendKeys(*window, {"ctrl+f"}));
  ASSERT_TRUE(DeleteSelectedFiles(*window));

  EXPECT_TRUE(WaitUntil([&] { return !Exists("given/Thumbs.db"); }, 30000));
  EXPECT_TRUE(Exists("remembered/Thumbs.db"));
  EXPECT_EQ(QuitWithCtrlQ(*window), 0);
  QFile options(m_program.OptionsFile());
  ASSERT_TRUE(options.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(options.readAll());
  EXPECT_TRUE(
      text.contains("FolderName=" + QString::fromStdString(*given) + "\n", Qt::CaseInsensitive))
      << text.toStdString();
}

// "/noversion" first is the switch of the modern font, never a folder; an argument that is neither
// the switch nor the folder is left aside. Either way the window opens, and nothing comes up before
// it or beside it.
TEST_F(RealWindowTest, TheFontSwitchAndTheArgumentsLeftAsideOpenTheWindowAlone) {
  MakeFile("Thumbs.db");
  const QStringList cases[] = {
      {"/noversion"},
      {"/NoVersion", Tree()},
      {Tree(), "/noversion"},
      {"-foo"},
      {"--no-such-option", Tree(), "b"},
      {""},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    ProgramCopy program(VIGNETRIX_WINDOW_PATH);
    ASSERT_TRUE(program.Start(m_server, m_files.path(), arguments));
    const std::optional<QString> window = m_server.WaitForWindow("Vignetrix");
    ASSERT_TRUE(window.has_value());

    const std::optional<QString> visible =
        m_server.Xdotool({"search", "--onlyvisible", "--name", "."});
    ASSERT_TRUE(visible.has_value());
    EXPECT_EQ(visible->trimmed(), window->trimmed()) << "another window came up";
    EXPECT_EQ(QuitWithCtrlQ(*window, program), 0);
  }
}

// The window's own answers on its command line come without a window, or a display.
TEST(WindowCommandLineTest, AnswersHelpAndVersion) {
  struct Case {
    QStringList arguments;
    int exitCode;
    QString output;  // the start of standard output
    QString error;   // a part of standard error
  };
  const Case cases[] = {
      {.arguments = {"--help"},
       .exitCode = 0,
       .output = "Utilisation : vignetrix [/noversion] [DOSSIER]\n",
       .error = ""},
      {.arguments = {"-h"},
       .exitCode = 0,
       .output = "Utilisation : vignetrix [/noversion] [DOSSIER]\n",
       .error = ""},
      {.arguments = {"--version"},
       .exitCode = 0,
       .output = "vignetrix " VIGNETRIX_VERSION "\n",
       .error = ""},
      {.arguments = {"/noversion", "--help"},
       .exitCode = 0,
       .output = "Utilisation : vignetrix [/noversion] [DOSSIER]\n",
       .error = ""},
  };
  for (const Case& test : cases) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(VIGNETRIX_WINDOW_PATH, test.arguments);
    ASSERT_TRUE(program.waitForFinished(30000)) << test.arguments.join(' ').toStdString();
    EXPECT_EQ(program.exitCode(), test.exitCode) << test.arguments.join(' ').toStdString();
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(test.output.isEmpty() ? output.isEmpty() : output.startsWith(test.output))
        << output.toStdString();
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains(test.error))
        << test.arguments.join(' ').toStdString();
  }
}

TEST_F(RealWindowTest, TheRecycleBinMovesTheFilesIntoTheHomeTrash) {
  MakeFile("a/Thumbs.db");
  MakeFile("b/thumbs.db");
  const QString window = StartOnTree("UseRecycleBin=1\n");
  ASSERT_FALSE(window.isEmpty());

  ASSERT_TRUE(m_server.SendKeys(window, {"ctrl+f"}));
  ASSERT_TRUE(DeleteSelectedFiles(window));

  EXPECT_TRUE(WaitUntil([&] { return !Exists("a/Thumbs.db") && !Exists("b/thumbs.db"); }, 30000));
  const QString trash = m_program.Home() + "/.local/share/Trash";
  for (const char* name : {"Thumbs.db", "thumbs.db"}) {
    EXPECT_TRUE(QFileInfo::exists(trash + "/files/" + name)) << name;
    QFile info(trash + "/info/" + name + ".trashinfo");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly)) << name;
    const QByteArray text = info.readAll();
    EXPECT_TRUE(text.startsWith("[Trash Info]\nPath=")) << text.toStdString();
    EXPECT_TRUE(text.contains("DeletionDate=")) << text.toStdString();
  }

  // Every listed file is gone: the window closes without a question.
  EXPECT_EQ(QuitWithCtrlQ(window), 0);
}

// With every filter searched, a file that the built-in filter and "Tout" both match is listed
// twice; deleting it through the first entry is done for the second one too, so the window then
// closes without asking about a file that no longer exists.
TEST_F(RealWindowTest, AFileListedUnderTwoFiltersIsDeletedOnceAndLeavesNothingUndeleted) {
  for (const char* mode : {"UseRecycleBin=0\n", "UseRecycleBin=1\n"}) {
    SCOPED_TRACE(mode);
    MakeFile("a/Thumbs.db");
    QFile filters(m_program.Folder() + "/Vignetrix.ini");
    ASSERT_TRUE(filters.open(QIODevice::WriteOnly));
    filters.write("[Filtres]\nTout=*\n");
    filters.close();
    const QString window = StartOnTree(QByteArray("AllFilters=1\n") + mode);
    ASSERT_FALSE(window.isEmpty());

    ASSERT_TRUE(m_server.SendKeys(window, {"ctrl+f"}));
    ASSERT_TRUE(DeleteSelectedFiles(window));
    EXPECT_TRUE(WaitUntil([&] { return !Exists("a/Thumbs.db"); }, 30000));

    EXPECT_EQ(QuitWithCtrlQ(window), 0);
  }
}

}  // namespace

namespace {

// Runs the program on an accessibility bus of its own and prints what a screen reader reads of
// its window (read_window.py beside this file); nothing when the tools are missing.
std::optional<QString> ReadThroughAtSpi(const XServer& server, const ProgramCopy& program) {
  const QString reader = QStringLiteral(VIGNETRIX_TESTS_FOLDER "/ui/main_window/read_window.py");
  QProcess session;
  QProcessEnvironment environment = program.Environment(server);
  environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  session.setProcessEnvironment(environment);
  session.setWorkingDirectory(program.Folder());
  session.start("dbus-run-session",
                {"--", "bash", "-c",
                 "/usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!; "
                 "\"$1\" & window=$!; /usr/bin/python3 \"$2\"; status=$?; "
                 "kill $window $launcher; wait; exit $status",
                 "read_window", program.Program(), reader});
  if (!session.waitForFinished(60000) || session.exitCode() != 0) {
    session.kill();
    session.waitForFinished();
    return std::nullopt;
  }
  return QString::fromUtf8(session.readAllStandardOutput());
}

bool AtSpiToolsPresent() {
  QProcess probe;
  probe.start("/usr/bin/python3", {"-c", "import pyatspi"});
  return QFileInfo::exists("/usr/libexec/at-spi-bus-launcher") &&
         !QStandardPaths::findExecutable("dbus-run-session").isEmpty() &&
         probe.waitForFinished(20000) && probe.exitCode() == 0;
}

TEST_F(RealWindowTest, AScreenReaderReadsTheMenuStatesAndTheControls) {
  if (!AtSpiToolsPresent()) {
    GTEST_SKIP() << "dbus-run-session, at-spi2-core or python3-pyatspi is missing";
  }
  const std::optional<QString> read = ReadThroughAtSpi(m_server, m_program);
  ASSERT_TRUE(read.has_value());
  const QStringList lines = read->split('\n');
  for (const char* line : {
           "frame|Vignetrix|",
           "menu item|Fichier|",
           "menu item|Nouveau|",
           "menu item|Intégrer les filtres externes|disabled",
           "menu item|Sélectionner tous les fichiers|disabled",
           "menu item|Cocher les fichiers par défaut|checked",
           "menu item|Mémoriser le dernier dossier|",
           "menu item|Détruire les fichiers sélectionnés|disabled",
           "menu item|?|",
           "menu item|A propos de...|",
           "combo box|Vignettes Windows (thumbs.db)|",
           "tree|Dossiers|",
           "list|Fichiers trouvés|",
           "status bar||",
       }) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << read->toStdString();
  }
}

// The centre of the object a --focus reading shows on `line` ("role|name|states|x,y,w,h").
std::optional<QStringList> CentreOf(const QString& line) {
  const QStringList place = line.section('|', 3).split(',');
  if (place.size() != 4) {
    return std::nullopt;
  }
  return QStringList{QString::number(place[0].toInt() + place[2].toInt() / 2),
                     QString::number(place[1].toInt() + place[3].toInt() / 2)};
}

// No control takes the focus when the window opens, so Down moves nothing; a click gives the tree
// the focus, and Down then moves its selection. Judged by the folder remembered at close.
TEST_F(RealWindowTest, NoControlHasTheFocusUntilAClickGivesItToTheTree) {
  const test_support::AccessibilityBus bus;
  if (bus.ToolMissing()) {
    GTEST_SKIP() << bus.Problem().toStdString();
  }
  ASSERT_TRUE(bus.Problem().isEmpty()) << bus.Problem().toStdString();
  MakeFile("a/Thumbs.db");
  MakeFile("b/Thumbs.db");
  const std::optional<std::string> first = test_support::DosPathOf(Tree() + "/a");
  const std::optional<std::string> second = test_support::DosPathOf(Tree() + "/b");
  ASSERT_TRUE(first && second);
  const QString remembersFirst = "FolderName=" + QString::fromStdString(*first);
  m_program.WriteOptions(("[OPTIONS]\nLastFolder=1\n" + remembersFirst + "\n").toUtf8());
  bus.Enrol(m_program);
  const QString reader = QStringLiteral(VIGNETRIX_TESTS_FOLDER "/ui/main_window/read_window.py");
  // The tree's entries name the current one "focused" whether or not the tree has the focus.
  const QString firstShown = "table cell|a|";

  ASSERT_TRUE(m_program.Start(m_server, m_files.path()));
  std::optional<QString> window = m_server.WaitForWindow("Vignetrix");
  ASSERT_TRUE(window.has_value());
  // The window is active, as when the user has just opened it.
  ASSERT_TRUE(m_server.Xdotool({"windowfocus", "--sync", *window}));
  const QString atStart = bus.ReadUntil(reader, firstShown, 15000, {"--focus"});
  EXPECT_TRUE(atStart.contains(firstShown)) << atStart.toStdString();
  for (const QString& line : atStart.split('\n')) {
    if (QStringList{"combo box", "tree", "list"}.contains(line.section('|', 0, 0))) {
      EXPECT_FALSE(line.section('|', 2, 2).split(',').contains("focused")) << line.toStdString();
    }
  }
  ASSERT_TRUE(m_server.SendKeys(*window, {"Down"}));
  EXPECT_EQ(QuitWithCtrlQ(*window), 0);
  EXPECT_TRUE(OptionsText().contains(remembersFirst, Qt::CaseInsensitive))
      << OptionsText().toStdString();

  ASSERT_TRUE(m_program.Start(m_server, m_files.path()));
  window = m_server.WaitForWindow("Vignetrix");
  ASSERT_TRUE(window.has_value());
  const QString beforeClick = bus.ReadUntil(reader, firstShown, 15000, {"--focus"});
  std::optional<QStringList> centre;
  for (const QString& line : beforeClick.split('\n')) {
    if (line.startsWith(firstShown)) {
      centre = CentreOf(line);
    }
  }
  ASSERT_TRUE(centre.has_value()) << beforeClick.toStdString();
  ASSERT_TRUE(
      m_server.Xdotool(QStringList{"mousemove", "--sync"} + *centre + QStringList{"click", "1"}));
  const QString afterClick = bus.ReadUntil(reader, "tree|Dossiers|focused|", 15000, {"--focus"});
  EXPECT_TRUE(afterClick.contains("tree|Dossiers|focused|")) << afterClick.toStdString();
  ASSERT_TRUE(m_server.SendKeys(*window, {"Down"}));
  EXPECT_EQ(QuitWithCtrlQ(*window), 0);
  EXPECT_TRUE(
      OptionsText().contains("FolderName=" + QString::fromStdString(*second), Qt::CaseInsensitive))
      << OptionsText().toStdString();
}

TEST_F(RealWindowTest, F1OpensTheHomePageThroughTheDesktopAndShowsNoDialog) {
  // A stand-in for the desktop's opener that notes every address it is asked to open.
  const QString tools = m_files.path() + "/tools";
  const QString opened = m_files.path() + "/opened";
  QDir().mkpath(tools);
  QFile opener(tools + "/xdg-open");
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  opener.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" >>'" + opened + "'\n").toUtf8());
  opener.close();
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  m_program.PutFirstOnPath(tools);
  ASSERT_TRUE(m_program.Start(m_server, m_files.path()));
  const std::optional<QString> window = m_server.WaitForWindow("Vignetrix");
  ASSERT_TRUE(window.has_value());

  ASSERT_TRUE(m_server.SendKeys(*window, {"F1"}));

  const auto openedText = [&] {
    QFile file(opened);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_TRUE(WaitUntil([&] { return !openedText().isEmpty(); }));
  EXPECT_EQ(openedText(), "http://brenvald.test\n");
  const std::optional<QString> visible =
      m_server.Xdotool({"search", "--onlyvisible", "--name", "."});
  ASSERT_TRUE(visible.has_value());
  EXPECT_EQ(visible->trimmed(), window->trimmed()) << "a dialog came up";
  ASSERT_TRUE(m_server.SendKeys(*window, {"ctrl+q"}));
  EXPECT_EQ(m_program.WaitForExit(30000), 0);
}

}  // namespace
