#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "dirtree/DirTree.h"
#include "dirtree/TreeGuards.h"
#include "platform/DosPathText.h"

namespace dirtree {

void TDirTree::Loaded() {
  if (m_loaded) {
    return;
  }
  m_loaded = true;
  m_loading = false;
  if (m_machine.devices != nullptr) {
    m_machine.devices->SetHandler([this] { DeviceChanged(); });
  }
  if (m_readOnStart) {
    LoadDrives();
  }
  std::string initial = m_initialDirectory;
  if (!initial.empty()) {
    const std::optional<bool> exists = m_driveCalls.DirectoryExists(initial);
    if (!exists) {
      ShowPathUnanswered(initial);
    }
    if (!exists.value_or(false)) {
      initial.clear();
    }
  }
  if (initial.empty()) {
    initial = m_machine.process.CurrentDirectory();
  }
  if (!initial.empty()) {
    SelectPath(initial);
  }
}

std::string TDirTree::GetSelectedPath() const {
  const QTreeWidgetItem* node = currentItem();
  return node == nullptr ? std::string("?") : GetNodePath(node);
}

std::optional<bool> TDirTree::PathExists(const std::string& path) {
  // "C:" alone would name the current folder of drive C, not its root.
  const bool bareDrive = path.size() == 2 && path[1] == ':';
  const std::optional<std::uint32_t> attributes =
      m_driveCalls.Attributes(bareDrive ? path + '\\' : path);
  if (!attributes) {
    return std::nullopt;
  }
  return *attributes != platform::InvalidFileAttributes;
}

void TDirTree::ShowPathUnanswered(const std::string& path) {
  // The deepest node the tree already has on the path stands for what did not answer.
  const std::string full = platform::AppendBackslash(path);
  QTreeWidgetItem* deepest = nullptr;
  for (std::size_t level = 1; level <= platform::CountBackslashes(full); ++level) {
    QTreeWidgetItem* child = ChildAtLevel(deepest, full, level);
    if (child == nullptr) {
      break;
    }
    deepest = child;
  }
  if (deepest != nullptr) {
    ShowAnswered(deepest, false);
  }
}

void TDirTree::SelectPath(const std::string& path) {
  if (path.empty()) {
    throw std::invalid_argument("Invalid Path Name");
  }
  if (path == "?") {
    return;
  }
  std::string target = platform::AppendBackslash(path);
  const std::optional<bool> exists = PathExists(platform::DropLastBackslash(target));
  if (!exists) {
    // Whether the path is there is not known yet: the selection stays until a later call.
    ShowPathUnanswered(target);
    return;
  }
  if (!*exists) {
    const std::string current = m_machine.process.CurrentDirectory();
    if (current.empty()) {
      return;
    }
    target = platform::DriveRootOf(current[0]);
  }
  const std::size_t depth = platform::CountBackslashes(target);
  if (depth == 0) {
    return;
  }
  WaitCursor wait;
  NodeUpdate update(*this);
  QTreeWidgetItem* found = nullptr;
  std::vector<QTreeWidgetItem*> ancestors;
  for (std::size_t level = 1; level <= depth; ++level) {
    if (found != nullptr) {
      ancestors.push_back(found);
    }
    found = ChildAtLevel(found, target, level);
    if (found == nullptr) {
      return;
    }
    if (IsNodeRead(found)) {
      // Read nodes are marked only by a path check that went unanswered.
      ShowAnswered(found, true);
    } else {
      ReadChildren(found);
    }
  }
  // Opening the ancestors probes their children, as any expansion does.
  for (QTreeWidgetItem* ancestor : ancestors) {
    expandItem(ancestor);
  }
  setCurrentItem(found);
  scrollToItem(found);
}

void TDirTree::Reload() {
  // Empty only for a selected placeholder, which has nothing to select again.
  const std::string previous = GetSelectedPath();
  LoadDrives();
  if (!previous.empty()) {
    SelectPath(previous);
  }
  if (topLevelItemCount() == 0) {
    return;
  }
  if (currentItem() == nullptr && !previous.empty()) {
    SelectPath(previous.substr(0, 3));
  }
  if (currentItem() == nullptr) {
    SelectRememberedPath();
  }
}

void TDirTree::SelectRememberedPath() {
  // Right after a rebuild no node is read: this is the first drive without any child, else the
  // last drive.
  int index = 0;
  QTreeWidgetItem* drive = topLevelItem(index);
  while (drive->childCount() > 0 && !IsNodeRead(drive->child(0)) &&
         index + 1 < topLevelItemCount()) {
    drive = topLevelItem(++index);
  }
  const std::string root = GetNodePath(drive);
  const auto letter = platform::DriveLetterIndex(root.empty() ? '\0' : root[0]);
  if (!letter) {
    return;
  }
  const std::string remembered = m_lastPaths[*letter];
  SelectPath(remembered);
  // The current directory's entry is kept without its trailing backslash.
  if (SamePathIgnoringCase(GetSelectedPath(), platform::AppendBackslash(remembered))) {
    return;
  }
  if (currentItem() != drive) {
    setCurrentItem(drive);  // reported through Change
  } else {
    Change(drive);
  }
}

}  // namespace dirtree
