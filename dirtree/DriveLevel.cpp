/*
 * Builds the top level of the tree, one node per wanted drive, keeps it in step with the machine
 * and finds nodes by path. LoadDrives clears everything and starts again, while UpdateDrives
 * compares a fresh GetDriveMask with m_driveMask and touches the nodes of the letters that differ.
 * Both make nodes through MakeDriveNode, then let PrepareDriveNode decide whether the drive may be
 * probed for subfolders, and both work under a change lock and a node update. FindNode walks down
 * from the drive nodes one path level at a time, using the nodes that exist and reading no folder.
 */
#include <QCoreApplication>

#include "dirtree/DirTree.h"
#include "dirtree/TreeGuards.h"
#include "platform/DosPathText.h"
#include "platform/TextTools.h"

namespace dirtree {

namespace {

constexpr int LetterCount = 26;

// Takes 0 to 25, the bit number of the letter in a drive mask: 3 gives 'D'.
char LetterAt(int index) {
  return static_cast<char>('A' + index);
}

bool HasBit(platform::DriveMask mask, int index) {
  return (mask & (platform::DriveMask{1} << index)) != 0;
}

}  // namespace

platform::DriveMask TDirTree::GetDriveMask() {
  platform::FileSystem& fileSystem = m_machine.fileSystem;
  platform::DriveMask mask = fileSystem.LogicalDrives();
  for (int index = 0; index < LetterCount; ++index) {
    if (!HasBit(mask, index)) {
      continue;
    }
    const auto member =
        DriveTypeOfKind(fileSystem.GetDriveKind(platform::DriveRootOf(LetterAt(index))));
    // A kind without a TDriveType member cannot be left out, so its drive stays in the mask. With
    // C and D present the mask is 12; if D is a CD drive and drtCDRom is not wanted, bit 3 is
    // cleared and 4 remains.
    if (member && !m_driveTypes.Contains(*member)) {
      mask &= ~(platform::DriveMask{1} << index);
    }
  }
  return mask;
}

std::string TDirTree::DriveCaption(char letter, std::int32_t& serialSlot) {
  const std::string root = platform::DriveRootOf(letter);
  const char upper = platform::AsciiUpper(letter);
  std::string caption;
  if (const auto volume = m_machine.fileSystem.GetVolumeInformation(root)) {
    caption = volume->label + " (" + upper + ":)";
    serialSlot = static_cast<std::int32_t>(volume->serial);
  } else {
    caption = std::string("(") + upper + ":)";
    serialSlot = -1;
  }
  // The volume is read above even when its label is replaced here, because the serial slot has to
  // be filled for these kinds too. The caption is empty when the shell has no name for the drive.
  const platform::DriveKind kind = m_machine.fileSystem.GetDriveKind(root);
  if (kind == platform::DriveRemovable || kind == platform::DriveRemote) {
    caption = m_machine.shell.GetDriveDisplayName(root).value_or(std::string());
  }
  return caption;
}

// Writes nothing to m_serials, so the result can be compared with the serial remembered there.
std::int32_t TDirTree::VolumeSerial(char letter) {
  // The caption that DriveCaption would also make is not needed here, so the shell is not asked.
  const auto volume = m_machine.fileSystem.GetVolumeInformation(platform::DriveRootOf(letter));
  return volume ? static_cast<std::int32_t>(volume->serial) : -1;
}

// The node is returned without a place in the tree; the caller has to add it. Null when the path
// gives no root.
DirNode* TDirTree::MakeDriveNode(const std::string& path, NodeData* data) {
  const std::string root = platform::AppendBackslash(path);
  if (root.empty()) {
    return nullptr;
  }
  int icon = m_machine.icons.SmallIconIndex(root, false);
  if (icon < 0) {
    icon = m_closedFolderIcon;
  }
  std::string caption;
  // For a removable drive the volume is not queried here, so its remembered serial stays as it
  // was.
  if (m_machine.fileSystem.GetDriveKind(platform::DriveRootOf(root[0])) ==
      platform::DriveRemovable) {
    caption = m_machine.shell.GetDriveDisplayName(root).value_or(std::string());
  } else {
    // Takes the serial when the letter has no slot of its own.
    std::int32_t scratch = 0;
    std::int32_t* slot = SerialSlot(root[0]);
    caption = DriveCaption(root[0], slot != nullptr ? *slot : scratch);
  }
  DirNode* node = NewNode();
  node->setText(0, QString::fromStdString(caption));
  SetNodeData(node, root, data, false);
  SetNodeIcons(node, icon);
  return node;
}

QTreeWidgetItem* TDirTree::AddDriveNode(const std::string& path, NodeData* data) {
  DirNode* node = MakeDriveNode(path, data);
  if (node != nullptr) {
    addTopLevelItem(node);
  }
  return node;
}

QTreeWidgetItem* TDirTree::InsertDriveNode(const std::string& path, NodeData* data) {
  DirNode* node = MakeDriveNode(path, data);
  if (node == nullptr) {
    return nullptr;
  }
  const std::string key = platform::DriveRootOf(platform::AsciiUpper(path[0]));
  // The end of the list is the place when no later letter is found. With C and E shown, D stops at
  // index 1, where "E:\" is greater than "D:\"; F passes both and is appended.
  int position = topLevelItemCount();
  for (int index = 0; index < topLevelItemCount(); ++index) {
    const TDirEntry* entry = EntryOf(topLevelItem(index));
    if (entry == nullptr) {
      break;
    }
    if (entry->Path > key) {
      position = index;
      break;
    }
  }
  insertTopLevelItem(position, node);
  return node;
}

void TDirTree::PrepareDriveNode(QTreeWidgetItem* node, const std::string& root) {
  // Fast loading gives each drive an expand button without looking whether it has subfolders.
  if (m_fastLoad) {
    NewPlaceholder(node);
    return;
  }
  // Drives of these kinds may have no medium to read, so they get the placeholder unprobed.
  switch (m_machine.fileSystem.GetDriveKind(root)) {
    case platform::DriveUnknown:
    case platform::DriveNoRootDirectory:
    case platform::DriveRemovable:
    case platform::DriveCdRom:
      NewPlaceholder(node);
      break;
    default:
      CheckSubDirs(node);
      break;
  }
}

void TDirTree::LoadDrives() {
  if (m_loading) {
    return;
  }
  WaitCursor wait;
  {
    // The inner scope finishes the rebuild before the scrolling below. The lock is declared first
    // and so is released last, after the node update has ended.
    DirectChangeLock lock(*this);
    NodeUpdate update(*this);
    ClearTree();
    // Lets pending work run once between clearing and reading the drives; user input waits, so
    // that no click acts on a half-built tree.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Taken after the pending events have run, so a change they bring to the drives or to
    // DriveTypes is already counted.
    const platform::DriveMask mask = GetDriveMask();
    m_driveMask = mask;
    for (int index = 0; index < LetterCount; ++index) {
      const std::string root = platform::DriveRootOf(LetterAt(index));
      if (!HasBit(mask, index) || !AcceptDir(root)) {
        continue;
      }
      PrepareDriveNode(AddDriveNode(root, nullptr), root);
    }
  }
  if (currentItem() != nullptr) {
    scrollToItem(currentItem());
  }
}

bool TDirTree::UpdateDrives() {
  // The drive level is first built when loading ends; before that there is nothing to update.
  if (m_loading) {
    return false;
  }
  bool changed = false;
  {
    DirectChangeLock lock(*this);
    NodeUpdate update(*this);
    const platform::DriveMask mask = GetDriveMask();
    // Removals come first, then additions, both measured against the old m_driveMask. Going from C
    // and D (12) to C and E (20) deletes D, inserts E and leaves C with its subtree untouched.
    for (int index = 0; index < LetterCount; ++index) {
      // A letter can have its bit set and still have no node, when AcceptDir refused its root in
      // LoadDrives; FindNode then gives nothing and the letter is skipped.
      if (HasBit(m_driveMask, index) && !HasBit(mask, index)) {
        // The node goes with its subtree; probing the departing drive again first would only
        // reach for a medium that may be gone.
        if (QTreeWidgetItem* node = FindNode(platform::DriveRootOf(LetterAt(index)))) {
          // The view forgets a selection that lay below a deleted node; as for a deleted
          // selected node, the drive before it (else after it) takes the selection.
          const bool heldSelection = LiesWithin(currentItem(), node);
          // Read before the deletion, as a deleted node has no index any more.
          const int position = indexOfTopLevelItem(node);
          delete node;
          if (heldSelection && topLevelItemCount() > 0) {
            // Deleting the node at index 2 selects index 1; deleting the first one selects the
            // node that has moved up to index 0.
            setCurrentItem(topLevelItem(position > 0 ? position - 1 : 0));
          }
          changed = true;
        }
      }
    }
    for (int index = 0; index < LetterCount; ++index) {
      if (HasBit(mask, index) && !HasBit(m_driveMask, index)) {
        const std::string root = platform::DriveRootOf(LetterAt(index));
        PrepareDriveNode(InsertDriveNode(root, nullptr), root);
        changed = true;
      }
    }
    // Stored only after both loops, which need the old mask to see what changed.
    m_driveMask = mask;
  }
  viewport()->repaint();
  if (changed) {
    // Called outside the scope above, since Change reports nothing while the lock is held.
    Change(currentItem());
  }
  return changed;
}

QTreeWidgetItem* TDirTree::FindNode(const std::string& path) {
  // The added backslash makes the count equal the number of levels: "C:\Windows" becomes
  // "C:\Windows\", with two levels, the drive and the folder.
  const std::string full = platform::AppendBackslash(path);
  const std::size_t depth = platform::CountBackslashes(full);
  if (depth == 0) {
    return nullptr;
  }
  WaitCursor wait;
  QTreeWidgetItem* found = nullptr;
  for (std::size_t level = 1; level <= depth; ++level) {
    // The first round passes null, which stands for the drive level; each later round searches
    // below the node just found.
    found = ChildAtLevel(found, full, level);
    if (found == nullptr) {
      return nullptr;
    }
  }
  return found;
}

QTreeWidgetItem* TDirTree::ChildWithPath(QTreeWidgetItem* parent, const std::string& path) const {
  const int count = parent == nullptr ? topLevelItemCount() : parent->childCount();
  const auto child = [&](int index) {
    return parent == nullptr ? topLevelItem(index) : parent->child(index);
  };
  // Counts the leading nodes that have an entry, so that the second search stays within them and
  // never touches a placeholder.
  int entries = 0;
  while (entries < count && EntryOf(child(entries)) != nullptr) {
    if (EntryOf(child(entries))->Path == path) {
      return child(entries);
    }
    ++entries;
  }
  // Upper-casing every sibling waits until no exact spelling was found.
  const std::string upper = m_machine.locale.ToUpper(path);
  QTreeWidgetItem* variant = nullptr;
  for (int index = 0; index < entries; ++index) {
    if (m_machine.locale.ToUpper(EntryOf(child(index))->Path) == upper) {
      if (variant != nullptr) {
        return nullptr;
      }
      variant = child(index);
    }
  }
  return variant;
}

QTreeWidgetItem* TDirTree::ChildAtLevel(QTreeWidgetItem* parent, const std::string& path,
                                        std::size_t level) const {
  // Drive nodes are made with upper-case letters, so "c:\" has to become "C:\" to match exactly.
  if (parent == nullptr) {
    return ChildWithPath(nullptr,
                         platform::WithUpperDriveLetter(platform::PathPrefix(path, level)));
  }
  // The part that this level adds to the one before. For "c:\windows\system32\" at level 3 it is
  // "system32\", which joined to a parent stored as "C:\Windows\" gives "C:\Windows\system32\".
  const std::string name =
      platform::PathPrefix(path, level).substr(platform::PathPrefix(path, level - 1).size());
  return ChildWithPath(parent, GetNodePath(parent) + name);
}

bool TDirTree::SamePathIgnoringCase(const std::string& left, const std::string& right) const {
  return m_machine.locale.ToUpper(left) == m_machine.locale.ToUpper(right);
}

}  // namespace dirtree
