#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <optional>

#include "ui/components/AnimatedCursor.h"
#include "ui/components/ScreenCursors.h"
#include "ui/main_window/MainForm.h"

namespace ui {
namespace {

constexpr char BusyCursorResource[] = ":/vignetrix/CURSOR1.ani";
constexpr int BusyCursorSlot = 1;
constexpr int DefaultCursorSlot = 0;

// Removes the file when the scope ends, whichever way it ends.
class FileRemoval {
 public:
  explicit FileRemoval(QString path) : m_path(std::move(path)) {}
  ~FileRemoval() { QFile::remove(m_path); }
  FileRemoval(const FileRemoval&) = delete;
  FileRemoval& operator=(const FileRemoval&) = delete;

 private:
  QString m_path;
};

}  // namespace

// The cursor travels through a temporary file, as a cursor is loaded from a file; the file never
// outlives this function. Every failure leaves screen cursor 1 as it was, without a message.
void TMainForm::LoadBusyCursor() {
  QFile resource(BusyCursorResource);
  if (!resource.exists()) {
    return;
  }
  const std::optional<std::string> folder =
      m_machine.toUnixPath(m_machine.tree.process.TemporaryFolder());
  if (!folder || !QDir(QString::fromStdString(*folder)).exists()) {
    return;
  }
  if (!resource.open(QIODevice::ReadOnly)) {
    return;
  }
  const QByteArray bytes = resource.readAll();
  if (bytes.isEmpty()) {
    return;
  }
  QTemporaryFile file(QDir(QString::fromStdString(*folder)).filePath("ANIXXXXXX.tmp"));
  file.setAutoRemove(false);
  if (!file.open()) {
    return;
  }
  const FileRemoval removal(file.fileName());
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!written) {
    return;
  }
  QFile copy(file.fileName());
  if (!copy.open(QIODevice::ReadOnly)) {
    return;
  }
  std::optional<AnimatedCursor> cursor = ReadAnimatedCursor(copy.readAll());
  if (cursor) {
    m_screenCursors->Install(BusyCursorSlot, std::move(*cursor));
  }
}

TMainForm::BusyScope::BusyScope(TMainForm& form, BusyState state) : m_form(form), m_state(state) {
  m_form.m_busy = m_state;
  m_form.m_screenCursors->Show(BusyCursorSlot);
  if (m_state == BusyState::Searching) {
    m_form.edFilter->setEnabled(false);
    m_form.DirTree->setEnabled(false);
  }
}

TMainForm::BusyScope::~BusyScope() {
  m_form.m_busy = BusyState::Idle;
  m_form.m_screenCursors->Show(DefaultCursorSlot);
  if (m_state == BusyState::Searching) {
    m_form.edFilter->setEnabled(!m_form.mnAllFilter->isChecked());
    m_form.DirTree->setEnabled(!m_form.mnAllDrive->isChecked());
  }
}

}  // namespace ui
