#include "tests/support/AccessibilityBus.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "tests/support/RealWindow.h"

namespace test_support {
namespace {

constexpr char Launcher[] = "/usr/libexec/at-spi-bus-launcher";
constexpr char Python[] = "/usr/bin/python3";

bool PythonReadsAtSpi() {
  QProcess probe;
  probe.start(Python, {"-c", "import pyatspi"});
  return probe.waitForFinished(20000) && probe.exitCode() == 0;
}

}  // namespace

AccessibilityBus::AccessibilityBus() {
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || !QFileInfo::exists(Launcher) ||
      !PythonReadsAtSpi()) {
    m_problem = "dbus-daemon, at-spi2-core or python3-pyatspi is missing";
    m_toolMissing = true;
    return;
  }
  m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  QByteArray announced;
  WaitUntil(
      [&] {
        m_bus.waitForReadyRead(100);
        announced += m_bus.readAllStandardOutput();
        return announced.contains('\n') || m_bus.state() != QProcess::Running;
      },
      20000);
  m_address = QString::fromUtf8(announced).trimmed();
  if (m_address.isEmpty() || m_bus.state() != QProcess::Running) {
    m_problem = "the session bus did not start";
    return;
  }
  m_launcher.setProcessEnvironment(Environment());
  m_launcher.start(Launcher, {"--launch-immediately"});
  if (!m_launcher.waitForStarted()) {
    m_problem = "the accessibility bus launcher did not start";
  }
}

AccessibilityBus::~AccessibilityBus() {
  Stop();
}

void AccessibilityBus::Stop() {
  for (QProcess* process : {&m_launcher, &m_bus}) {
    if (process->state() != QProcess::NotRunning) {
      process->terminate();
      if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished();
      }
    }
  }
}

QProcessEnvironment AccessibilityBus::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
  // The launcher makes its bus's socket in the runtime folder, named after the display: tests
  // running side by side would otherwise share one, and read each other's windows, or a bus that
  // is gone. Without a display, it announces its bus on no display's root window either.
  environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
  environment.remove("DISPLAY");
  return environment;
}

void AccessibilityBus::Enrol(ProgramCopy& program) const {
  program.AddToEnvironment("DBUS_SESSION_BUS_ADDRESS", m_address);
  program.AddToEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

QString AccessibilityBus::ReadUntil(const QString& reader, const QString& awaited, int timeoutMs,
                                    const QStringList& readerOptions) const {
  QProcess reading;
  reading.setProcessEnvironment(Environment());
  reading.start(Python, QStringList{reader, "--until", awaited, "--seconds",
                                    QString::number(timeoutMs / 1000.0)} +
                            readerOptions);
  // Beyond the reader's own wait: finding the window on the bus, and a slow machine.
  if (!reading.waitForFinished(timeoutMs + 40000)) {
    reading.kill();
    reading.waitForFinished();
  }
  const QString output = QString::fromUtf8(reading.readAllStandardOutput());
  // A reader that read nothing says why, for the test's failure message.
  if (!output.isEmpty()) {
    return output;
  }
  return QStringLiteral("reader failed (%1, exit code %2): %3")
      .arg(reading.exitStatus() == QProcess::CrashExit ? "crashed" : "ended")
      .arg(reading.exitCode())
      .arg(QString::fromUtf8(reading.readAllStandardError()) + reading.errorString());
}

}  // namespace test_support
