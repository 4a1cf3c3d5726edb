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
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
  m_launcher.setProcessEnvironment(environment);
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

void AccessibilityBus::Enrol(ProgramCopy& program) const {
  program.AddToEnvironment("DBUS_SESSION_BUS_ADDRESS", m_address);
  program.AddToEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

QString AccessibilityBus::ReadUntil(const QString& reader, const QString& awaited, int timeoutMs,
                                    const QStringList& readerOptions) const {
  QProcess reading;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
  reading.setProcessEnvironment(environment);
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
  return output.isEmpty() ? "reader failed: " + QString::fromUtf8(reading.readAllStandardError())
                          : output;
}

}  // namespace test_support
