#include "dirtree/DirTree.h"

#include <QKeyEvent>
#include <QTreeWidgetItemIterator>
#include <optional>

#include "dirtree/TreeGuards.h"

namespace dirtree {

namespace {

std::optional<std::size_t> LetterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') {
    return static_cast<std::size_t>(letter - 'a');
  }
  if (letter >= 'A' && letter <= 'Z') {
    return static_cast<std::size_t>(letter - 'A');
  }
  return std::nullopt;
}

}  // namespace

TDirTree::TDirTree(Machine machine, QWidget* parent)
    : QTreeWidget(parent), m_machine(machine), m_nodeIcons(machine.icons, *this) {
  FClosedFolderIcon = m_machine.icons.ClosedFolderIcon();
  FOpenFolderIcon = m_machine.icons.OpenFolderIcon();
  setColumnCount(1);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAnimated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);

  m_initialDirectory = m_machine.process.CurrentDirectory();
  for (std::size_t index = 0; index < FLastPaths.size(); ++index) {
    FLastPaths[index] = {static_cast<char>('A' + index), ':', '\\'};
  }
  if (!m_initialDirectory.empty()) {
    if (const auto index = LetterIndex(m_initialDirectory[0])) {
      FLastPaths[*index] = m_machine.locale.ToUpper(m_initialDirectory);
    }
  }

  // The view emits this after marking the node expanded but before it can paint again, so the
  // node is read and its placeholder replaced before anyone sees it.
  connect(this, &QTreeWidget::itemExpanded, this, &TDirTree::CanExpand);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { Change(current); });
}

TDirTree::~TDirTree() {
  m_destroying = true;
  FChangeLock = 0;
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

void TDirTree::Reload() {
  LoadDrives();
}

void TDirTree::BeginNodeUpdate() {
  if (m_nodeUpdates++ == 0) {
    setUpdatesEnabled(false);
  }
}

void TDirTree::EndNodeUpdate() {
  if (--m_nodeUpdates == 0) {
    setUpdatesEnabled(true);
  }
}

void TDirTree::BeginChangeLock() {
  --FChangeLock;
}

void TDirTree::EndChangeLock() {
  ++FChangeLock;
  if (FChangeLock > 0) {
    FChangeLock = 0;
  }
  if (FChangeLock == 0) {
    Change(currentItem());
  }
}

void TDirTree::Change(QTreeWidgetItem* node) {
  if (m_destroying || FChangeLock != 0) {
    return;
  }
  if (OnChange) {
    OnChange(*this, node);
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
  const auto index = LetterIndex(letter);
  return index ? &FSerials[*index] : nullptr;
}

void TDirTree::SetNodeData(QTreeWidgetItem* node, const std::string& path, void* data,
                           bool childrenRead) {
  DirNode* dirNode = DirNode::Of(node);
  if (dirNode == nullptr) {
    return;
  }
  auto entry = std::make_unique<TDirEntry>();
  entry->ChildrenRead = childrenRead;
  entry->Path = m_machine.locale.ToUpper(path);
  entry->Data = data;
  dirNode->SetEntry(std::move(entry));
  dirNode->SetStoredPath(path);
}

void TDirTree::SetNodeIcons(QTreeWidgetItem* node, int icon) {
  DirNode* dirNode = DirNode::Of(node);
  if (dirNode == nullptr) {
    return;
  }
  dirNode->SetImageIndex(icon);
  if (icon == FClosedFolderIcon) {
    dirNode->SetSelectedIndex(FOpenFolderIcon);
  } else {
    const int open = m_machine.icons.SmallIconIndex(GetNodePath(node), true);
    dirNode->SetSelectedIndex(open >= 0 ? open : icon);
  }
  if (OnGetIcon) {
    OnGetIcon(*this, node);
  }
  ApplyNodeIcons(*dirNode);
}

void TDirTree::ApplyNodeIcons(DirNode& node) {
  node.setIcon(0, m_nodeIcons.Icon(node.ImageIndex(), node.SelectedIndex()));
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
  if (OnDeleteItem) {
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
