#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "dirtree/DirTree.h"

namespace dirtree {

namespace {

bool CarriesLocalFiles(const QMimeData* mimeData) {
  if (mimeData == nullptr || !mimeData->hasUrls()) {
    return false;
  }
  const QList<QUrl> urls = mimeData->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState shift;
  if (modifiers.testFlag(Qt::ShiftModifier)) {
    shift = shift.With(ssShift);
  }
  if (modifiers.testFlag(Qt::ControlModifier)) {
    shift = shift.With(ssCtrl);
  }
  if (modifiers.testFlag(Qt::AltModifier)) {
    shift = shift.With(ssAlt);
  }
  return shift;
}

}  // namespace

void TDirTree::SetAcceptDropFiles(bool value) {
  m_acceptDropFiles = value;
  // Drags reach the viewport, the widget under the pointer.
  setAcceptDrops(value);
  viewport()->setAcceptDrops(value);
}

QTreeWidgetItem* TDirTree::DropTargetAt(const QPoint& point) const {
  QTreeWidgetItem* node = itemAt(point);
  return EntryOf(node) != nullptr ? node : nullptr;
}

std::vector<std::string> TDirTree::DroppedNames(const QDropEvent& event) const {
  std::vector<std::string> names;
  for (const QUrl& url : event.mimeData()->urls()) {
    if (!url.isLocalFile()) {
      continue;
    }
    const std::string localPath = url.toLocalFile().toStdString();
    std::optional<std::string> dosPath;
    if (m_machine.toDosPath) {
      dosPath = m_machine.toDosPath(localPath);
    }
    names.push_back(dosPath.value_or(localPath));
  }
  return names;
}

void TDirTree::dragEnterEvent(QDragEnterEvent* event) {
  if (m_acceptDropFiles && CarriesLocalFiles(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TDirTree::dragMoveEvent(QDragMoveEvent* event) {
  if (m_acceptDropFiles && CarriesLocalFiles(event->mimeData()) &&
      DropTargetAt(event->position().toPoint()) != nullptr) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TDirTree::dropEvent(QDropEvent* event) {
  event->ignore();
  if (!m_acceptDropFiles) {
    return;
  }
  const QPoint point = event->position().toPoint();
  if (!viewport()->rect().contains(point)) {
    return;
  }
  QTreeWidgetItem* target = DropTargetAt(point);
  if (target == nullptr) {
    return;
  }
  m_droppedFiles.clear();
  std::vector<std::string> names = DroppedNames(*event);
  if (names.empty()) {
    return;
  }
  m_droppedFiles = std::move(names);
  event->acceptProposedAction();
  if (OnDropFiles) {
    OnDropFiles(*this, point.x(), point.y(), GetNodePath(target), m_droppedFiles,
                ShiftStateOf(event->modifiers()));
  }
}

}  // namespace dirtree
