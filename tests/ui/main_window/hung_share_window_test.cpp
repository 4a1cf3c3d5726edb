#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/AccessibilityBus.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/RealWindow.h"

// The built program in a real X window, searching a share whose server stops answering inside one
// folder and, as sshfs and rclone do, leaves its callers waiting even when they are killed: the
// window keeps answering the keys, its process ends when it is closed, and what it shows is read
// as a screen reader reads it.
namespace {

using test_support::AccessibilityBus;
using test_support::LatencyShareMount;
using test_support::ProgramCopy;
using test_support::XServer;

const QString Reader = QStringLiteral(VIGNETRIX_TESTS_FOLDER "/ui/main_window/read_window.py");
const QString Closer = QStringLiteral(VIGNETRIX_TESTS_FOLDER "/ui/main_window/close_window.py");
const QString AbandonQuestion = QStringLiteral("Voulez-vous abandonner la recherche en cours ?");

class HungShareWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "mounting the share model needs root and /dev/fuse";
    }
    for (const auto& [toolMissing, problem] :
         {std::pair{m_server.ToolMissing(), m_server.Problem()},
          std::pair{m_bus.ToolMissing(), m_bus.Problem()}}) {
      if (toolMissing) {
        GTEST_SKIP() << problem.toStdString();
      }
      ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    // In name order the search meets a, b and m before z; m/hang is two levels down, out of
    // the tree's reach while it shows the share's first level.
    for (const char* file : {"a/Thumbs.db", "b/c/Thumbs.db", "m/hang/Thumbs.db", "z/Thumbs.db"}) {
      const QString path = m_files.path() + "/" + file;
      QDir().mkpath(QFileInfo(path).path());
      QFile thumbnails(path);
      ASSERT_TRUE(thumbnails.open(QIODevice::WriteOnly));
      thumbnails.write("thumbnails");
    }
  }

  // Mounts the share; its calls left without an answer stay so when their caller is killed.
  void Mount(std::vector<std::string> options) {
    options.push_back("--ignore-interrupts");
    m_share.emplace(m_files.path().toStdString(), options);
    ASSERT_EQ(m_share->Failure(), "");
  }

  // Starts the program on the share's top folder, in a real window.
  std::optional<QString> Start(ProgramCopy& program) {
    m_bus.Enrol(program);
    // A leak check at exit first stops every thread, and one caught on the share cannot be
    // stopped: in a sanitized build the program would never end.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    program.AddToEnvironment(
        "ASAN_OPTIONS",
        QString(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0");
    const QString mountPoint = QString::fromStdString(m_share->MountPoint().string());
    if (!program.Start(m_server, mountPoint, {mountPoint})) {
      return std::nullopt;
    }
    return m_server.WaitForWindow("Vignetrix");
  }

  // Presses Ctrl+F until the status bar shows `awaited` (a key sent while the window is still
  // settling on a busy machine may be lost; one sent during the search does nothing); the
  // reading that shows it, or the last one.
  QString Search(const QString& window, const QString& awaited) const {
    QString reading;
    for (int attempt = 0; attempt < 4 && !StatusLine(reading).contains(awaited); ++attempt) {
      EXPECT_TRUE(m_server.SendKeys(window, {"ctrl+f"}));
      reading = m_bus.ReadUntil(Reader, awaited, 8000);
    }
    return reading;
  }

  QString Read(const QString& awaited) const { return m_bus.ReadUntil(Reader, awaited); }

  // The status bar's line of a reading.
  static QString StatusLine(const QString& reading) {
    for (const QString& line : reading.split('\n')) {
      if (line.startsWith("status bar|")) {
        return line;
      }
    }
    return {};
  }

  // Presses Escape in the window and waits for the question.
  std::optional<QString> AskToAbandon(const QString& window) const {
    EXPECT_TRUE(m_server.SendKeys(window, {"Escape"}));
    const std::optional<QString> question = m_server.WaitForWindow("Confirmation");
    if (question) {
      const QString reading = Read(AbandonQuestion);
      EXPECT_TRUE(reading.contains(AbandonQuestion)) << reading.toStdString();
    }
    return question;
  }

  // What a window manager sends when the window's close button is pressed.
  bool PressCloseButton(const QString& window) const {
    QProcess closer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_server.Display());
    closer.setProcessEnvironment(environment);
    closer.start("/usr/bin/python3", {Closer, window});
    return closer.waitForFinished(20000) && closer.exitCode() == 0;
  }

  bool QuestionGone() const {
    return test_support::WaitUntil([&] {
      const std::optional<QString> found =
          m_server.Xdotool({"search", "--onlyvisible", "--name", "^Confirmation$"});
      return !found || found->isEmpty();
    });
  }

  XServer m_server;
  AccessibilityBus m_bus;
  QTemporaryDir m_files;
  std::optional<LatencyShareMount> m_share;
};

// Escape asks while the search waits on a folder that never answers; "Non" leaves the search
// waiting there, "Oui" ends it with its summary and the files found before that folder; the window
// then closes as usual, by Ctrl+Q or by its close button, however the call is still caught, and
// its process ends at once, every thread of it.
TEST_F(HungShareWindowTest, EscapeAsksAndTheWindowClosesWhileACallHangs) {
  enum class Closing { CtrlQ, CloseButton };
  struct Case {
    const char* name;
    bool firstAnswerNo;
    Closing closing;
  };
  const Case cases[] = {
      {.name = "Oui, then Ctrl+Q", .firstAnswerNo = false, .closing = Closing::CtrlQ},
      {.name = "Oui, then the close button",
       .firstAnswerNo = false,
       .closing = Closing::CloseButton},
      {.name = "Non, then Escape again and Oui", .firstAnswerNo = true, .closing = Closing::CtrlQ},
  };
  const QString hungFolder = "\\m\\hang|";
  Mount({"--hang", "m/hang"});
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ProgramCopy program(VIGNETRIX_WINDOW_PATH);
    const std::optional<QString> window = Start(program);
    ASSERT_TRUE(window.has_value());

    QString reading = Search(*window, hungFolder);
    // The share's drive letter is the program's to give, as it reads the mounts when it starts.
    const QString hungStatus = StatusLine(reading);
    ASSERT_TRUE(hungStatus.endsWith(hungFolder)) << reading.toStdString();
    const QString root = hungStatus.mid(QString("status bar|").size(), 3);

    std::optional<QString> question = AskToAbandon(*window);
    ASSERT_TRUE(question.has_value());
    if (test.firstAnswerNo) {
      ASSERT_TRUE(m_server.SendKeys(*question, {"alt+n"}));
      ASSERT_TRUE(QuestionGone());
      reading = Read(hungStatus);
      EXPECT_TRUE(reading.contains(hungStatus)) << reading.toStdString();
      EXPECT_FALSE(reading.contains("Opération terminée")) << reading.toStdString();
      question = AskToAbandon(*window);
      ASSERT_TRUE(question.has_value());
    }
    ASSERT_TRUE(m_server.SendKeys(*question, {"alt+o"}));

    const QString summary = "status bar|Opération terminée : 2 fichiers dans 20 octets|";
    reading = Read(summary);
    EXPECT_TRUE(reading.contains(summary)) << reading.toStdString();
    EXPECT_TRUE(reading.contains("list item|" + root + "a\\Thumbs.db|checked"))
        << reading.toStdString();
    EXPECT_TRUE(reading.contains("list item|" + root + "b\\c\\Thumbs.db|checked"))
        << reading.toStdString();
    EXPECT_FALSE(reading.contains(root + "z\\Thumbs.db")) << reading.toStdString();

    if (test.closing == Closing::CtrlQ) {
      ASSERT_TRUE(m_server.SendKeys(*window, {"ctrl+q"}));
    } else {
      ASSERT_TRUE(PressCloseButton(*window));
    }
    // The files found are still listed: leaving asks first.
    const std::optional<QString> leave = m_server.WaitForWindow("Confirmation");
    ASSERT_TRUE(leave.has_value());
    ASSERT_TRUE(m_server.SendKeys(*leave, {"alt+o"}));
    EXPECT_EQ(program.WaitForExit(2000), 0);
  }
}

// A share whose server has gone, mounted beside the folder searched, even its status never
// answered: the window starts, searches the local folder and, once closed, ends at once.
TEST_F(HungShareWindowTest, ADeadShareElsewhereHoldsNeitherTheWindowNorItsEnd) {
  Mount({"--hang", "."});
  QTemporaryDir local;
  ASSERT_TRUE(local.isValid());
  QFile thumbnails(local.path() + "/Thumbs.db");
  ASSERT_TRUE(thumbnails.open(QIODevice::WriteOnly));
  thumbnails.write("thumbnails");
  thumbnails.close();

  ProgramCopy program(VIGNETRIX_WINDOW_PATH);
  m_bus.Enrol(program);
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  program.AddToEnvironment(
      "ASAN_OPTIONS",
      QString(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0");
  ASSERT_TRUE(program.Start(m_server, local.path(), {local.path()}));
  const std::optional<QString> window = m_server.WaitForWindow("Vignetrix");
  ASSERT_TRUE(window.has_value());

  const QString summary = "Opération terminée : 1 fichier dans 10 octets";
  const QString reading = Search(*window, summary);
  EXPECT_TRUE(StatusLine(reading).contains(summary)) << reading.toStdString();

  ASSERT_TRUE(m_server.SendKeys(*window, {"ctrl+q"}));
  const std::optional<QString> leave = m_server.WaitForWindow("Confirmation");
  ASSERT_TRUE(leave.has_value());
  ASSERT_TRUE(m_server.SendKeys(*leave, {"alt+o"}));
  EXPECT_EQ(program.WaitForExit(2000), 0);
}

// A deletion for good on a share whose server stops answering as the first file is removed:
// Ctrl+N and "Oui" give the window back at once and a new search starts. When the server comes
// back, the file in hand is removed and nothing after it: the new search ends listing the three
// others, and the window closes and its process ends at once.
TEST_F(HungShareWindowTest, ADeletionCaughtOnItsFirstFileIsGivenUpByANewList) {
  QTemporaryDir records;
  ASSERT_TRUE(records.isValid());
  const QString waiting = records.filePath("removals");
  Mount({"--writable", "--hang-removals", waiting.toStdString()});
  ProgramCopy program(VIGNETRIX_WINDOW_PATH);
  program.WriteOptions("[OPTIONS]\nUseRecycleBin=0\n");
  const std::optional<QString> window = Start(program);
  ASSERT_TRUE(window.has_value());
  QString reading = Search(*window, "Opération terminée : 4 fichiers dans 40 octets");
  ASSERT_TRUE(StatusLine(reading).contains("4 fichiers")) << reading.toStdString();

  ASSERT_TRUE(m_server.SendKeys(*window, {"ctrl+Delete"}));
  std::optional<QString> question = m_server.WaitForWindow("Confirmation");
  ASSERT_TRUE(question.has_value());
  ASSERT_TRUE(m_server.SendKeys(*question, {"alt+o"}));
  const auto removalWaits = [&] {
    QFile file(waiting);
    return file.open(QIODevice::ReadOnly) && file.readAll() == "a/Thumbs.db\n";
  };
  ASSERT_TRUE(test_support::WaitUntil(removalWaits));

  ASSERT_TRUE(m_server.SendKeys(*window, {"ctrl+n"}));
  question = m_server.WaitForWindow("Confirmation");
  ASSERT_TRUE(question.has_value());
  reading = Read("Voulez-vous effacer la liste ?");
  EXPECT_TRUE(reading.contains("La liste contient 4 fichiers non détruits"))
      << reading.toStdString();
  ASSERT_TRUE(m_server.SendKeys(*question, {"alt+o"}));
  ASSERT_TRUE(QuestionGone());

  // The folder of the file in hand stays locked by the system while its removal waits: the new
  // search waits there.
  reading = Search(*window, "\\a|");
  ASSERT_TRUE(StatusLine(reading).endsWith("\\a|")) << reading.toStdString();
  m_share->ResumeRemovals();
  const QString summary = "Opération terminée : 3 fichiers dans 30 octets";
  reading = Read(summary);
  EXPECT_TRUE(StatusLine(reading).contains(summary)) << reading.toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_files.path() + "/a/Thumbs.db"));
  for (const char* file : {"b/c/Thumbs.db", "m/hang/Thumbs.db", "z/Thumbs.db"}) {
    EXPECT_TRUE(QFileInfo::exists(m_files.path() + "/" + file)) << file;
  }
  QFile removals(waiting);
  ASSERT_TRUE(removals.open(QIODevice::ReadOnly));
  EXPECT_EQ(removals.readAll(), "a/Thumbs.db\n");

  ASSERT_TRUE(m_server.SendKeys(*window, {"ctrl+q"}));
  const std::optional<QString> leave = m_server.WaitForWindow("Confirmation");
  ASSERT_TRUE(leave.has_value());
  ASSERT_TRUE(m_server.SendKeys(*leave, {"alt+o"}));
  EXPECT_EQ(program.WaitForExit(2000), 0);
}

}  // namespace
