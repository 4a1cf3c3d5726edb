#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

class ProgramCopy;

// A session bus of the test's own with the AT-SPI bus launcher on it, on which a program's window
// is read as a screen reader reads it. Stopped when it goes.
class AccessibilityBus {
 public:
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // Why the bus does not run (a tool missing, or the bus failed); empty when it runs.
  const QString& Problem() const { return m_problem; }
  bool ToolMissing() const { return m_toolMissing; }

  // The program, once started, shows its window on this bus.
  void Enrol(ProgramCopy& program) const;

  // Reads the program's window with `reader` (read_window.py, given `readerOptions` too) until a
  // line holds `awaited`: the last reading, one line per object ("reader failed: " and why, when
  // the window could not be read).
  QString ReadUntil(const QString& reader, const QString& awaited, int timeoutMs = 15000,
                    const QStringList& readerOptions = {}) const;

 private:
  void Stop();
  // The environment of the bus's own programs, the launcher and the reader.
  QProcessEnvironment Environment() const;

  QTemporaryDir m_runtime;
  QProcess m_bus;
  QProcess m_launcher;
  QString m_address;
  QString m_problem;
  bool m_toolMissing = false;
};

}  // namespace test_support
