#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dirtree/DirTree.h"
#include "tests/support/FakeDeviceNotifier.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeIconSource.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/FakeShareQuery.h"
#include "tests/support/FakeShell.h"
#include "tests/support/RetiringLocale.h"

namespace test_support {

// The machine a TDirTree reads in tests: fake drives, shell, process, icons, shares and drive
// notifier, and the real locale (its default can be set with QLocale::setDefault), which a test
// may retire. Dropped files are named as they come.
struct DirTreeMachine {
  FakeFileSystem fileSystem;
  FakeShell shell{&fileSystem};
  RetiringLocale locale;
  FakeProcess process{"C:\\"};
  FakeIconSource icons;
  FakeShareQuery shares;
  FakeDeviceNotifier devices;

  dirtree::TDirTree::Machine Machine() {
    const auto forThread = [this]() -> std::shared_ptr<platform::FileSystem> {
      return {m_threadUses, &fileSystem};
    };
    return {fileSystem, shell, locale, process, icons, &shares, &devices, {}, forThread};
  }

  // Waits until no thread the tree started to ask a drive that may hang still uses the fake.
  void AwaitTreeThreads() const {
    while (m_threadUses.use_count() > 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  std::shared_ptr<int> m_threadUses = std::make_shared<int>();
};

inline std::string Caption(const QTreeWidgetItem* node) {
  return node->text(0).toStdString();
}

inline std::vector<std::string> ChildCaptions(const QTreeWidgetItem* node) {
  std::vector<std::string> captions;
  for (int index = 0; index < node->childCount(); ++index) {
    captions.push_back(Caption(node->child(index)));
  }
  return captions;
}

inline std::vector<std::string> TopLevelCaptions(const dirtree::TDirTree& tree) {
  std::vector<std::string> captions;
  for (int index = 0; index < tree.topLevelItemCount(); ++index) {
    captions.push_back(Caption(tree.topLevelItem(index)));
  }
  return captions;
}

inline std::vector<std::string> TopLevelPaths(const dirtree::TDirTree& tree) {
  std::vector<std::string> paths;
  for (int index = 0; index < tree.topLevelItemCount(); ++index) {
    paths.push_back(tree.GetNodePath(tree.topLevelItem(index)));
  }
  return paths;
}

// True when the node's only child is a placeholder.
inline bool HasPlaceholderOnly(const QTreeWidgetItem* node) {
  return node->childCount() == 1 && dirtree::EntryOf(node->child(0)) == nullptr &&
         node->child(0)->text(0).isEmpty();
}

}  // namespace test_support
