#pragma once

#include <QApplication>
#include <QCursor>

#include "dirtree/DirTree.h"

namespace dirtree {

// Shows the hourglass while it lives and gives the previous cursor back on every path.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Counts the scopes it marks while they run, also when one ends by an exception.
class ScopeCount {
 public:
  explicit ScopeCount(int& count) : m_count(count) { ++m_count; }
  ~ScopeCount() { --m_count; }
  ScopeCount(const ScopeCount&) = delete;
  ScopeCount& operator=(const ScopeCount&) = delete;

 private:
  int& m_count;
};

// One bracket of node updates.
class TDirTree::NodeUpdate {
 public:
  explicit NodeUpdate(TDirTree& tree) : m_tree(tree) { m_tree.BeginNodeUpdate(); }
  ~NodeUpdate() { m_tree.EndNodeUpdate(); }
  NodeUpdate(const NodeUpdate&) = delete;
  NodeUpdate& operator=(const NodeUpdate&) = delete;

 private:
  TDirTree& m_tree;
};

// Holds the change lock while the drive level is rebuilt; giving it back reports nothing.
class TDirTree::DirectChangeLock {
 public:
  explicit DirectChangeLock(TDirTree& tree) : m_tree(tree) { --m_tree.m_changeLock; }
  ~DirectChangeLock() { ++m_tree.m_changeLock; }
  DirectChangeLock(const DirectChangeLock&) = delete;
  DirectChangeLock& operator=(const DirectChangeLock&) = delete;

 private:
  TDirTree& m_tree;
};

}  // namespace dirtree
