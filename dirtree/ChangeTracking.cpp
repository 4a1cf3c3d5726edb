#include "dirtree/DirTree.h"
#include "dirtree/TreeGuards.h"
#include "platform/DosPathText.h"

namespace dirtree {

void TDirTree::Change(QTreeWidgetItem* node) {
  if (m_destroying || m_changeLock != 0) {
    return;
  }
  if (const TDirEntry* entry = EntryOf(node); entry != nullptr && !entry->Path.empty()) {
    const char letter = entry->Path[0];
    const std::int32_t* slot = SerialSlot(letter);
    const std::int32_t serial = VolumeSerial(letter);
    if (slot != nullptr && serial != *slot) {
      QTreeWidgetItem* drive = FindNode(platform::DriveRootOf(letter));
      if (drive != nullptr && drive != node && m_viewSignals > 0) {
        // The view goes on using the node it reports once its report is handled, so the node
        // must outlive it: the drive is read afresh, and reported, when the view is done.
        ChangeLater();
        return;
      }
      node = drive;
      if (node != nullptr) {
        // The selection moves while the drive is read afresh; the one report is the drive's.
        DirectChangeLock lock(*this);
        RefreshDriveNode(node, letter, serial);
      }
    }
  }
  if (const TDirEntry* entry = EntryOf(node); entry != nullptr && !entry->Path.empty()) {
    if (const auto index = platform::DriveLetterIndex(entry->Path[0])) {
      m_lastPaths[*index] = entry->Path;
    }
  }
  if (OnChange) {
    OnChange(*this, node);
  }
}

void TDirTree::ChangeLater() {
  if (m_changePending) {
    return;
  }
  m_changePending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_changePending = false;
        Change(currentItem());
      },
      Qt::QueuedConnection);
}

void TDirTree::Click() {
  QTreeWidgetItem* node = currentItem();
  const TDirEntry* entry = EntryOf(node);
  if (entry == nullptr || entry->Path.empty()) {
    return;
  }
  const std::int32_t* slot = SerialSlot(entry->Path[0]);
  if (slot != nullptr && VolumeSerial(entry->Path[0]) == *slot) {
    if (OnClick) {
      OnClick(*this);
    }
  } else {
    Change(node);
  }
}

void TDirTree::DeviceChanged() {
  {
    DirectChangeLock lock(*this);
    if (!UpdateDrives()) {
      RescanMedia();
    }
  }
  Change(currentItem());
}

void TDirTree::RescanMedia() {
  // A letter without a drive node has nothing to refresh: its serial (-1 without a volume)
  // would differ from its never-filled slot and end the scan for nothing.
  for (int index = static_cast<int>(m_serials.size()) - 1; index >= 0; --index) {
    const char letter = static_cast<char>('A' + index);
    QTreeWidgetItem* node = FindNode(platform::DriveRootOf(letter));
    if (node == nullptr) {
      continue;
    }
    const std::int32_t serial = VolumeSerial(letter);
    if (serial != m_serials[static_cast<std::size_t>(index)]) {
      RefreshDriveNode(node, letter, serial);
    }
  }
}

void TDirTree::RefreshDriveNode(QTreeWidgetItem* node, char letter, std::int32_t serial) {
  // The view forgets a selection whose node goes with its parent's children.
  const bool selectionBelow = currentItem() != node && LiesWithin(currentItem(), node);
  ResetNode(node);
  std::int32_t scratch = 0;
  std::int32_t* slot = SerialSlot(letter);
  node->setText(0, QString::fromStdString(DriveCaption(letter, slot != nullptr ? *slot : scratch)));
  // A medium whose probe found no folder still gets its expand button, as a drive whose medium
  // is not read does.
  if (serial != -1 && node->childCount() == 0) {
    NewPlaceholder(node);
  }
  if (selectionBelow) {
    setCurrentItem(node);
  }
}

}  // namespace dirtree
