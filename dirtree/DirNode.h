#pragma once

#include <QTreeWidgetItem>
#include <memory>
#include <string>

#include "dirtree/DirEntry.h"

namespace dirtree {

class TDirTree;

// A node of TDirTree: a drive or a folder with its entry, or a placeholder without one. Its
// deletion, however it comes about, reaches the tree's NodeDeleted.
class DirNode final : public QTreeWidgetItem {
 public:
  static constexpr int NodeType = QTreeWidgetItem::UserType + 1;

  explicit DirNode(TDirTree& tree);
  ~DirNode() override;

  DirNode(const DirNode&) = delete;
  DirNode& operator=(const DirNode&) = delete;

  // The node as a DirNode; null for an item that TDirTree did not make.
  static DirNode* Of(QTreeWidgetItem* item);
  static const DirNode* Of(const QTreeWidgetItem* item);

  TDirEntry* Entry() const { return m_entry.get(); }
  void SetEntry(std::unique_ptr<TDirEntry> entry) { m_entry = std::move(entry); }
  void ReleaseEntry() { m_entry.reset(); }

  // Icon numbers from the tree's icon source: the node's icon and its icon while selected.
  int ImageIndex() const { return m_imageIndex; }
  int SelectedIndex() const { return m_selectedIndex; }
  void SetImageIndex(int index) { m_imageIndex = index; }
  void SetSelectedIndex(int index) { m_selectedIndex = index; }

  // The overlay drawn over the node's icon: -1 for none, 0 for the shared-folder emblem.
  int OverlayIndex() const { return m_overlayIndex; }
  void SetOverlayIndex(int index) { m_overlayIndex = index; }

 private:
  TDirTree& m_tree;
  std::unique_ptr<TDirEntry> m_entry;
  int m_imageIndex = -1;
  int m_selectedIndex = -1;
  int m_overlayIndex = -1;
};

// The entry of a node; null for an absent node, a placeholder or a foreign item.
TDirEntry* EntryOf(const QTreeWidgetItem* node);

// True when the item is the ancestor itself or lies anywhere below it.
bool LiesWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor);

}  // namespace dirtree
