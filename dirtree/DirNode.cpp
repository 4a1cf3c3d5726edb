/*
 * Ties tree items to the entries they carry: Of checks an item's type number before casting, and
 * EntryOf relies on that to answer null for foreign items.
 */
#include "dirtree/DirNode.h"

#include "dirtree/DirTree.h"

namespace dirtree {

DirNode::DirNode(TDirTree& tree) : QTreeWidgetItem(NodeType), m_tree(tree) {}

DirNode::~DirNode() {
  // Runs before m_entry is destroyed, so NodeDeleted can still release it; the tree must outlive
  // its nodes.
  m_tree.NodeDeleted(this);
}

DirNode* DirNode::Of(QTreeWidgetItem* item) {
  return item != nullptr && item->type() == NodeType ? static_cast<DirNode*>(item) : nullptr;
}

const DirNode* DirNode::Of(const QTreeWidgetItem* item) {
  return item != nullptr && item->type() == NodeType ? static_cast<const DirNode*>(item) : nullptr;
}

TDirEntry* EntryOf(const QTreeWidgetItem* node) {
  const DirNode* dirNode = DirNode::Of(node);
  return dirNode != nullptr ? dirNode->Entry() : nullptr;
}

bool LiesWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (; item != nullptr; item = item->parent()) {
    if (item == ancestor) {
      return true;
    }
  }
  return false;
}

}  // namespace dirtree
