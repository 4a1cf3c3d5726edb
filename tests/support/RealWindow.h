#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace test_support {

// An X server of the test's own (Xvfb on a free display), so that keys sent to its windows reach
// no other test's program. Stopped when it goes.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Why no server runs (Xvfb or xdotool missing, or the server failed); empty when it runs.
  const QString& Problem() const { return m_problem; }
  // The problem is a missing tool, not a failure of the server.
  bool ToolMissing() const { return m_toolMissing; }
  QString Display() const { return QStringLiteral(":%1").arg(m_display); }

  // Runs xdotool on this display; its standard output, or nothing when it failed or took longer
  // than the timeout.
  std::optional<QString> Xdotool(const QStringList& arguments, int timeoutMs = 10000) const;

  // The id of the first visible window whose title is exactly `title`, waiting for one.
  std::optional<QString> WaitForWindow(const QString& title, int timeoutMs = 20000) const;

  // Gives the window the keyboard focus and sends it the keys ("ctrl+q", "alt+o").
  bool SendKeys(const QString& window, const QStringList& keys) const;

 private:
  bool Start();
  bool AcceptsConnections() const;
  void Stop();

  QProcess m_server;
  int m_display = 0;
  QString m_problem;
  bool m_toolMissing = false;
};

// The built program copied into a temporary program folder of its own, where it keeps its INI
// files, with a home folder of its own; run on an XServer in a real window.
class ProgramCopy {
 public:
  explicit ProgramCopy(const QString& builtProgram);
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  QString Folder() const { return m_folder.path() + "/program"; }
  QString Home() const { return m_folder.path() + "/home"; }
  QString OptionsFile() const { return Folder() + "/Vignetrix.cfg"; }
  // The program's temporary folder ($TMPDIR).
  QString TemporaryFolder() const { return m_folder.path() + "/tmp"; }
  void WriteOptions(const QByteArray& text) const;

  // The environment the program runs in on that server: its own home, trash and temporary
  // folder.
  QProcessEnvironment Environment(const XServer& server) const;
  QString Program() const { return Folder() + "/vignetrix"; }

  // Starts the program in `workingFolder` with these arguments; false when it could not start.
  bool Start(const XServer& server, const QString& workingFolder,
             const QStringList& arguments = {});
  // Programs in `folder` come first on the program's PATH (a recording stand-in for a desktop
  // tool).
  void PutFirstOnPath(const QString& folder) { m_firstOnPath = folder; }
  // A variable the program also gets (an accessibility bus, sanitizer options).
  void AddToEnvironment(const QString& name, const QString& value) { m_added.insert(name, value); }
  // Waits for the program to end; its exit code, or nothing when it is still running.
  std::optional<int> WaitForExit(int timeoutMs = 15000);

 private:
  QTemporaryDir m_folder;
  QProcess m_program;
  QString m_firstOnPath;
  QProcessEnvironment m_added;
};

// The DOS path the program gives a Unix folder, with a trailing backslash.
std::optional<std::string> DosPathOf(const QString& unixFolder);

// Waits until the condition holds, checking it every few milliseconds; false on timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

}  // namespace test_support
