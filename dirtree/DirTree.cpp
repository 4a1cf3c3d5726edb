/*
 * Sets up a tree view of drives and folders, gives its nodes their paths and icons, and tears them
 * down. A node needs its entry before its icons, because the icon lookup reads the entry's path.
 * Selection signals lead to Change, which a nonzero m_changeLock silences; ClearTree holds that
 * lock while it deletes nodes, and each deleted node comes back through NodeDeleted.
 */
#include "dirtree/DirTree.h"

#include <QKeyEvent>
#include <QTreeWidgetItemIterator>

#include "dirtree/NodeTextDelegate.h"
#include "dirtree/TreeGuards.h"
#include "platform/DosPathText.h"

namespace dirtree {

TDirTree::TDirTree(Machine machine, QWidget* parent)
    : QTreeWidget(parent),
      m_machine(machine),
      m_driveCalls(machine.fileSystem, machine.fileSystemForThread),
      m_nodeIcons(machine.icons, *this) {
  m_closedFolderIcon = m_machine.icons.ClosedFolderIcon();
  m_openFolderIcon = m_machine.icons.OpenFolderIcon();
  setColumnCount(1);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAnimated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new NodeTextDelegate(this));

  m_initialDirectory = m_machine.process.CurrentDirectory();
  // Each letter starts at its own root, then the current directory replaces the root of its drive:
  // with D:\work, slot 3 takes that path and slot 2 keeps C:\.
  for (std::size_t index = 0; index < m_lastPaths.size(); ++index) {
    m_lastPaths[index] = platform::DriveRootOf(static_cast<char>('A' + index));
  }
  if (!m_initialDirectory.empty()) {
    if (const auto index = platform::DriveLetterIndex(m_initialDirectory[0])) {
      m_lastPaths[*index] = platform::WithUpperDriveLetter(m_initialDirectory);
    }
  }

  // The view emits this after marking the node expanded but before it can paint again, so the
  // node is read and its placeholder replaced before anyone sees it.
  connect(this, &QTreeWidget::itemExpanded, this, &TDirTree::CanExpand);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
            // Tells Change that the view is still using the reported node, so a drive refresh that
            // could delete it is put off.
            ScopeCount inView(m_viewSignals);
            Change(current);
          });
  connect(this, &QTreeWidget::itemClicked, this, [this] {
    ScopeCount inView(m_viewSignals);
    Click();
  });
}

// The nodes must go here, while the members that NodeDeleted reads still exist; the base class
// would delete them too late. With m_destroying set, the Change at the end of ClearTree returns at
// once.
TDirTree::~TDirTree() {
  m_destroying = true;
  if (m_loaded && m_machine.devices != nullptr) {
    m_machine.devices->SetHandler({});
  }
  m_changeLock = 0;
  ClearTree();
}

void TDirTree::SetDirTypes(TDirTypes value) {
  if (value == m_dirTypes) {
    return;
  }
  m_dirTypes = value;
  Reload();
}

void TDirTree::SetGoBelowRecycleBin(bool value) {
  if (value == m_goBelowRecycleBin) {
    return;
  }
  m_goBelowRecycleBin = value;
  Reload();
}

void TDirTree::SetDriveTypes(TDriveTypes value) {
  if (value == m_driveTypes) {
    return;
  }
  m_driveTypes = value;
  UpdateDrives();
}

void TDirTree::BeginNodeUpdate() {
  // Nested updates share one switch: painting stops at the first begin and resumes at the last
  // end.
  if (m_nodeUpdates++ == 0) {
    setUpdatesEnabled(false);
  }
}

void TDirTree::EndNodeUpdate() {
  if (--m_nodeUpdates == 0) {
    setUpdatesEnabled(true);
  }
}

// The lock counts down from zero: two nested calls give -2, the first EndChangeLock makes it -1
// and stays silent, the second reaches 0 and reports the current node once.
void TDirTree::BeginChangeLock() {
  --m_changeLock;
}

void TDirTree::EndChangeLock() {
  ++m_changeLock;
  // An end without a begin would leave 1, which Change would take for a lock.
  if (m_changeLock > 0) {
    m_changeLock = 0;
  }
  if (m_changeLock == 0) {
    Change(currentItem());
  }
}

DirNode* TDirTree::NewNode() {
  return new DirNode(*this);
}

QTreeWidgetItem* TDirTree::NewPlaceholder(QTreeWidgetItem* parent) {
  DirNode* placeholder = NewNode();
  parent->addChild(placeholder);
  return placeholder;
}

std::int32_t* TDirTree::SerialSlot(char letter) {
  const auto index = platform::DriveLetterIndex(letter);
  return index ? &m_serials[*index] : nullptr;
}

void TDirTree::SetNodeData(QTreeWidgetItem* node, const std::string& path, NodeData* data,
                           bool childrenRead) {
  if (DirNode* dirNode = DirNode::Of(node)) {
    AttachEntry(*dirNode, path, data, childrenRead);
  }
}

void TDirTree::AttachEntry(DirNode& node, const std::string& path, NodeData* data,
                           bool childrenRead) {
  auto entry = std::make_unique<TDirEntry>();
  entry->ChildrenRead = childrenRead;
  entry->Path = platform::WithUpperDriveLetter(path);
  entry->Data = data;
  node.SetEntry(std::move(entry));
  if (m_showShareOverlay) {
    node.SetOverlayIndex(GetShareOverlay(&node));
  }
}

void TDirTree::SetNodeIcons(QTreeWidgetItem* node, int icon) {
  DirNode* dirNode = DirNode::Of(node);
  if (dirNode == nullptr) {
    return;
  }
  dirNode->SetImageIndex(icon);
  // A node with the stock closed icon takes the stock open one without a lookup. Others are looked
  // up by path, and a negative answer keeps the normal icon: 7 stays 7 when selected.
  if (icon == m_closedFolderIcon) {
    dirNode->SetSelectedIndex(m_openFolderIcon);
  } else {
    const int open = m_machine.icons.SmallIconIndex(GetNodePath(node), true);
    dirNode->SetSelectedIndex(open >= 0 ? open : icon);
  }
  // Runs after the defaults and before the drawing, so numbers the handler sets on the node are
  // the ones drawn.
  if (OnGetIcon) {
    OnGetIcon(*this, node);
  }
  ApplyNodeIcons(*dirNode);
}

void TDirTree::ApplyNodeIcons(DirNode& node) {
  node.setIcon(0, m_nodeIcons.Icon(node.ImageIndex(), node.SelectedIndex(), node.OverlayIndex()));
}

std::string TDirTree::GetNodePath(const QTreeWidgetItem* node) const {
  const TDirEntry* entry = EntryOf(node);
  return entry != nullptr ? entry->Path : std::string();
}

bool TDirTree::IsNodeRead(const QTreeWidgetItem* node) const {
  const TDirEntry* entry = EntryOf(node);
  return entry != nullptr && entry->ChildrenRead;
}

void TDirTree::ClearTree() {
  BeginChangeLock();
  NodeUpdate update(*this);
  // Entries go before the nodes, so code that runs while clear() deletes them finds no path.
  // Painting stays off until after EndChangeLock, as the guard ends last.
  for (QTreeWidgetItemIterator item(this); *item != nullptr; ++item) {
    if (DirNode* node = DirNode::Of(*item)) {
      node->ReleaseEntry();
    }
  }
  clear();
  EndChangeLock();
}

void TDirTree::NodeDeleted(QTreeWidgetItem* node) {
  if (DirNode* dirNode = DirNode::Of(node)) {
    dirNode->ReleaseEntry();
  }
  // While the tree is destroyed its owner is usually half destroyed too: no handler runs then.
  if (OnDeleteItem && !m_destroying) {
    OnDeleteItem(*this, node);
  }
}

void TDirTree::keyPressEvent(QKeyEvent* event) {
  // The view's own "expand everything below" opens the nodes below the current one without
  // reading them, so their placeholders would show; opening the current node reads it as usual.
  if (event->key() == Qt::Key_Asterisk && currentItem() != nullptr) {
    expandItem(currentItem());
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

}  // namespace dirtree
