#include <QString>

#include "core/Options.h"
#include "core/StatusTexts.h"
#include "dirtree/DriveCalls.h"
#include "platform/DisplayText.h"
#include "platform/DosPathText.h"
#include "ui/components/MessageBoxes.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/WindowTexts.h"

namespace ui {
namespace {

QString WithoutTrailingBackslash(const std::string& path) {
  return QString::fromStdString(platform::StripTrailingBackslashes(path));
}

}  // namespace

void TMainForm::SelectStartFolder() {
  if (m_machine.startFolder.empty()) {
    return;
  }
  // "C:\DATA\" names the folder "C:\DATA"; a root keeps its backslash.
  std::string folder = m_machine.startFolder;
  while (folder.size() > 3 && folder.back() == '\\') {
    folder.pop_back();
  }
  // The tree moves to a drive's root when asked for a missing folder: it is asked only for one
  // that is there. A share that does not answer is waited for no longer than the tree waits.
  dirtree::DriveCalls drive(m_machine.tree.fileSystem, m_machine.tree.fileSystemForThread);
  if (drive.DirectoryExists(folder).value_or(false)) {
    DirTree->SelectPath(folder);
    const std::string selected = DirTree->GetSelectedPath();
    // A folder on a drive whose kind the tree does not show stays unselected.
    if (WithoutTrailingBackslash(selected).compare(WithoutTrailingBackslash(folder),
                                                   Qt::CaseInsensitive) == 0) {
      return;
    }
  }
  m_messages->Warn(window_texts::WarningLineBreak +
                   core::FolderUnavailableMessage(platform::DisplayPath(folder)));
  if (!m_options.FolderName.empty()) {
    DirTree->SelectPath(m_options.FolderName);
  }
}

}  // namespace ui
