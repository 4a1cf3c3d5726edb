#include "tests/support/RealWindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <functional>

#include "platform/DosPathText.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"

namespace test_support {
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QThread::msleep(20);
  }
  return true;
}

XServer::XServer() {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      m_problem = QString("%1 is not installed").arg(tool);
      m_toolMissing = true;
      return;
    }
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (Start() && AcceptsConnections()) {
      return;
    }
    Stop();
  }
  m_problem = "the X server did not start or did not accept connections";
}

XServer::~XServer() {
  Stop();
}

bool XServer::Start() {
  // The server picks a free display itself and writes its number once it is set up, so tests
  // running in parallel never share one. Without -noreset it would reset each time its last
  // client leaves, between two xdotool calls.
  m_server.start(
      "Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  if (!m_server.waitForStarted()) {
    return false;
  }
  QByteArray announced;
  WaitUntil(
      [&] {
        m_server.waitForReadyRead(100);
        announced += m_server.readAllStandardOutput();
        return announced.contains('\n') || m_server.state() != QProcess::Running;
      },
      20000);
  bool number = false;
  m_display = announced.trimmed().toInt(&number);
  return number && m_server.state() == QProcess::Running;
}

bool XServer::AcceptsConnections() const {
  return WaitUntil([&] { return Xdotool({"getdisplaygeometry"}, 2000).has_value(); }, 10000);
}

void XServer::Stop() {
  if (m_server.state() != QProcess::NotRunning) {
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
      m_server.kill();
      m_server.waitForFinished();
    }
  }
}

std::optional<QString> XServer::Xdotool(const QStringList& arguments, int timeoutMs) const {
  QProcess xdotool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", Display());
  xdotool.setProcessEnvironment(environment);
  xdotool.start("xdotool", arguments);
  if (!xdotool.waitForFinished(timeoutMs)) {
    xdotool.kill();
    xdotool.waitForFinished();
    return std::nullopt;
  }
  if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
    return std::nullopt;
  }
  return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

std::optional<QString> XServer::WaitForWindow(const QString& title, int timeoutMs) const {
  std::optional<QString> window;
  WaitUntil(
      [&] {
        const auto found =
            Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, timeoutMs);
        if (found && !found->isEmpty()) {
          window = found->split('\n').first();
        }
        return window.has_value();
      },
      timeoutMs);
  return window;
}

bool XServer::SendKeys(const QString& window, const QStringList& keys) const {
  if (!Xdotool({"windowfocus", "--sync", window})) {
    return false;
  }
  return Xdotool(QStringList{"key", "--delay", "50"} + keys).has_value();
}

ProgramCopy::ProgramCopy(const QString& builtProgram) {
  QDir(m_folder.path()).mkpath("program");
  QDir(m_folder.path()).mkpath("home");
  QDir(m_folder.path()).mkpath("tmp");
  QFile::copy(builtProgram, Folder() + "/vignetrix");
  // The process that makes the program's calls into drives that may hang lies beside it.
  const QString server = QFileInfo(builtProgram).dir().filePath("vignetrix-volume-server");
  if (QFileInfo::exists(server)) {
    QFile::copy(server, Folder() + "/vignetrix-volume-server");
  }
}

ProgramCopy::~ProgramCopy() {
  if (m_program.state() != QProcess::NotRunning) {
    m_program.kill();
    m_program.waitForFinished();
  }
}

void ProgramCopy::WriteOptions(const QByteArray& text) const {
  QFile file(OptionsFile());
  if (file.open(QIODevice::WriteOnly)) {
    file.write(text);
  }
}

QProcessEnvironment ProgramCopy::Environment(const XServer& server) const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", server.Display());
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("HOME", Home());
  environment.insert("XDG_DATA_HOME", Home() + "/.local/share");
  environment.insert("XDG_CONFIG_HOME", Home() + "/.config");
  environment.insert("XDG_RUNTIME_DIR", m_folder.path());
  environment.insert("TMPDIR", TemporaryFolder());
  if (!m_firstOnPath.isEmpty()) {
    environment.insert("PATH", m_firstOnPath + ":" + environment.value("PATH"));
  }
  environment.insert(m_added);
  return environment;
}

bool ProgramCopy::Start(const XServer& server, const QString& workingFolder,
                        const QStringList& arguments) {
  m_program.setProcessEnvironment(Environment(server));
  m_program.setWorkingDirectory(workingFolder);
  m_program.setProcessChannelMode(QProcess::ForwardedChannels);
  m_program.start(Program(), arguments);
  return m_program.waitForStarted();
}

std::optional<int> ProgramCopy::WaitForExit(int timeoutMs) {
  if (!m_program.waitForFinished(timeoutMs) && m_program.state() != QProcess::NotRunning) {
    return std::nullopt;
  }
  return m_program.exitCode();
}

std::optional<std::string> DosPathOf(const QString& unixFolder) {
  // From the mount table's text alone: a volume of the machine whose server went away would
  // otherwise hold the test.
  platform::linux_fs::DriveTable drives("/proc/self/mountinfo",
                                        platform::linux_fs::DriveProbe::MountTableText());
  platform::linux_fs::LinuxFileSystem fileSystem(drives);
  const std::optional<std::string> path =
      fileSystem.ToDosPath(QDir(unixFolder).canonicalPath().toStdString());
  return path ? std::optional<std::string>(platform::AppendBackslash(*path)) : std::nullopt;
}

}  // namespace test_support
