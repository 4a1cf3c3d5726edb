#include <QTreeWidgetItemIterator>

#include "dirtree/DirTree.h"

namespace dirtree {

void TDirTree::SetShowShareOverlay(bool value) {
  if (value == m_showShareOverlay) {
    return;
  }
  m_showShareOverlay = value;
  if (topLevelItemCount() == 0) {
    return;
  }
  if (value) {
    ApplyShareOverlay(topLevelItem(0));
    return;
  }
  for (QTreeWidgetItemIterator item(this); *item != nullptr; ++item) {
    if (DirNode* node = DirNode::Of(*item)) {
      SetNodeOverlay(*node, -1);
    }
  }
}

int TDirTree::GetShareOverlay(QTreeWidgetItem* node) {
  const DirNode* dirNode = DirNode::Of(node);
  if (dirNode == nullptr || dirNode->Entry() == nullptr || m_machine.shares == nullptr) {
    return -1;
  }
  // The stored path names the folder exactly, even where names differ only in case.
  return m_machine.shares->IsShared(GetNodePath(dirNode)) ? 0 : -1;
}

void TDirTree::ApplyShareOverlay(QTreeWidgetItem* first) {
  if (first == nullptr) {
    return;
  }
  QTreeWidgetItem* parent = first->parent();
  const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
  int index = parent != nullptr ? parent->indexOfChild(first) : indexOfTopLevelItem(first);
  for (; index >= 0 && index < count; ++index) {
    QTreeWidgetItem* item = parent != nullptr ? parent->child(index) : topLevelItem(index);
    DirNode* node = DirNode::Of(item);
    if (node == nullptr || node->Entry() == nullptr) {
      break;
    }
    SetNodeOverlay(*node, GetShareOverlay(item));
    if (node->Entry()->ChildrenRead && item->childCount() > 0) {
      ApplyShareOverlay(item->child(0));
    }
  }
}

void TDirTree::SetNodeOverlay(DirNode& node, int overlay) {
  if (node.OverlayIndex() == overlay) {
    return;
  }
  node.SetOverlayIndex(overlay);
  if (node.Entry() != nullptr) {
    ApplyNodeIcons(node);
  }
}

}  // namespace dirtree
