#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "dirtree/DirTree.h"
#include "dirtree/TreeGuards.h"
#include "platform/DosPathText.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"

namespace dirtree {

namespace {

using platform::AttributeArchive;
using platform::AttributeDirectory;
using platform::AttributeHidden;
using platform::AttributeSystem;

// Results of the file-system steps of an enumeration, numbered as Windows numbers them.
constexpr std::int32_t PathNotFound = 3;
constexpr std::int32_t NoMoreFiles = 18;

constexpr std::uint32_t FilteredAttributes = AttributeHidden | AttributeSystem | AttributeArchive;

// A recycle folder's marker is ten characters long: a path with a character after the marker's
// closing backslash lies below a recycle folder.
bool LiesBelowRecycleFolder(const std::string& lowerPath) {
  auto position = lowerPath.find("\\recycled\\");
  if (position == std::string::npos) {
    position = lowerPath.find("\\recycler\\");
  }
  if (position == std::string::npos) {
    return false;
  }
  const auto oneBased = static_cast<std::ptrdiff_t>(position) + 1;
  return oneBased < static_cast<std::ptrdiff_t>(lowerPath.size()) - 9;
}

}  // namespace

bool TDirTree::AcceptDir(const std::string& path) {
  bool accept = true;
  // Measured on the lower-cased text, whose length is the path's own for every name but a few
  // whose case mapping changes the byte count.
  if (!m_goBelowRecycleBin && LiesBelowRecycleFolder(m_machine.locale.ToLower(path))) {
    accept = false;
  }
  if (accept && OnAddDir) {
    OnAddDir(*this, path, accept);
  }
  return accept;
}

bool TDirTree::MatchDirTypes(std::uint32_t attributes) const {
  if (m_dirTypes.Contains(dtAll)) {
    return true;
  }
  if ((attributes & AttributeHidden) != 0 && !m_dirTypes.Contains(dtHidden)) {
    return false;
  }
  if ((attributes & AttributeSystem) != 0 && !m_dirTypes.Contains(dtSystem)) {
    return false;
  }
  if ((attributes & AttributeArchive) != 0 && !m_dirTypes.Contains(dtArchive)) {
    return false;
  }
  if (m_dirTypes.Contains(dtNormal)) {
    return true;
  }
  return (attributes & FilteredAttributes) != 0;
}

void TDirTree::ReadEntry(TDirRec& record) {
  record.Name = record.FindHandle->Name();
  record.Attr = EntryAttributes(*record.FindHandle, FolderAttributesConsulted());
  record.Data = nullptr;
}

std::uint32_t TDirTree::FolderAttributesConsulted() const {
  // With dtAll no attribute decides.
  return m_dirTypes.Contains(dtAll) ? 0 : FilteredAttributes;
}

std::unique_ptr<platform::FolderEnumeration> TDirTree::ListFolder(const std::string& mask) {
  // The node's path names what was listed: a folder differing from it only in case is another.
  auto listing = m_driveCalls.List(mask, FolderAttributesConsulted());
  m_listingUnanswered = !listing;
  return listing ? std::move(*listing) : nullptr;
}

void TDirTree::ShowAnswered(QTreeWidgetItem* node, bool answered) {
  if (answered) {
    node->setData(0, Qt::ForegroundRole, QVariant());
    node->setData(0, Qt::ToolTipRole, QVariant());
    node->setData(0, Qt::AccessibleDescriptionRole, QVariant());
    return;
  }
  const QString notAnswering = "Ce dossier ne répond pas pour l'instant";
  node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
  node->setToolTip(0, notAnswering);
  node->setData(0, Qt::AccessibleDescriptionRole, notAnswering);
}

std::int32_t TDirTree::FindFirst(const std::string& folder, TDirRec& record) {
  record = TDirRec{};
  record.FindHandle = ListFolder(folder + "*.*");
  if (!record.FindHandle) {
    return PathNotFound;
  }
  if (!record.FindHandle->Next()) {
    return NoMoreFiles;
  }
  ReadEntry(record);
  return 0;
}

std::int32_t TDirTree::FindNext(TDirRec& record) {
  if (!record.FindHandle || !record.FindHandle->Next()) {
    return NoMoreFiles;
  }
  ReadEntry(record);
  return 0;
}

void TDirTree::EnumerateFolder(DirNode& node, bool dataFromHandler, const EntryVisitor& visit) {
  TDirEntry& entry = *node.Entry();
  const std::string path = entry.Path;
  TDirRec record;
  record.Data = entry.Data;
  std::int32_t result = 0;
  if (OnFindDir) {
    OnFindDir(*this, path, record, result, true);
    if (dataFromHandler) {
      entry.Data = record.Data;
    }
  } else {
    result = FindFirst(path, record);
  }
  while (result == 0 && visit(record)) {
    if (OnFindDir) {
      record.Data = entry.Data;
      OnFindDir(*this, path, record, result, false);
      if (dataFromHandler) {
        entry.Data = record.Data;
      }
    } else {
      result = FindNext(record);
    }
  }
}

bool TDirTree::IsShownSubfolder(const std::string& folderPath, const TDirRec& record) {
  if ((record.Attr & AttributeDirectory) == 0 || record.Name == "." || record.Name == "..") {
    return false;
  }
  return AcceptDir(folderPath + record.Name + '\\') && MatchDirTypes(record.Attr);
}

void TDirTree::DeleteChildren(QTreeWidgetItem* node) {
  const QList<QTreeWidgetItem*> children = node->takeChildren();
  qDeleteAll(children);
}

DirNode* TDirTree::MakeDirNode(const std::string& path, NodeData* data,
                               const std::string& caption) {
  const std::string folderPath = platform::AppendBackslash(path);
  int icon = m_machine.icons.SmallIconIndex(folderPath, false);
  if (icon < 0) {
    icon = m_closedFolderIcon;
  }
  DirNode* node = NewNode();
  node->setText(0, QString::fromStdString(caption));
  AttachEntry(*node, folderPath, data, false);
  SetNodeIcons(node, icon);
  return node;
}

std::optional<std::string> TDirTree::StoredCaption(const std::string& path) {
  const std::string folder = platform::DropLastBackslash(path);
  const auto stored = m_driveCalls.StoredName(folder);
  if (!stored) {
    return std::nullopt;
  }
  return stored->value_or(platform::LastComponent(folder));
}

QTreeWidgetItem* TDirTree::AddDirNode(QTreeWidgetItem* parent, const std::string& path,
                                      NodeData* data) {
  if (parent == nullptr) {
    return nullptr;
  }
  const std::string folderPath = platform::AppendBackslash(path);
  const std::optional<std::string> caption = StoredCaption(folderPath);
  if (!caption) {
    ShowAnswered(parent, false);
    return nullptr;
  }
  const std::size_t depth = platform::CountBackslashes(folderPath);
  DirNode* node =
      MakeDirNode(depth > 1 ? platform::PathPrefix(folderPath, depth - 1) + *caption : folderPath,
                  data, *caption);
  parent->addChild(node);
  return node;
}

void TDirTree::RecordMediumRead(const TDirEntry& entry) {
  // A removable drive's node is made without reading its volume. The children come from the
  // medium there now, so its serial is recorded: a later selection among them then finds the
  // medium unchanged instead of throwing the tree back to the drive.
  std::int32_t* slot = SerialSlot(entry.Path[0]);
  if (slot != nullptr && *slot == 0) {
    *slot = VolumeSerial(entry.Path[0]);
  }
}

std::vector<TDirTree::Subfolder> TDirTree::ShownSubfolders(DirNode& node) {
  std::vector<Subfolder> subfolders;
  const std::string path = node.Entry()->Path;
  EnumerateFolder(node, false, [&](TDirRec& record) {
    if (IsShownSubfolder(path, record)) {
      subfolders.push_back({record.Name, record.Data});
    }
    return true;
  });
  platform::Locale& locale = m_machine.locale;
  std::stable_sort(subfolders.begin(), subfolders.end(),
                   [&locale](const Subfolder& left, const Subfolder& right) {
                     return locale.CompareIgnoreCase(left.name, right.name) < 0;
                   });
  return subfolders;
}

std::optional<QList<QTreeWidgetItem*>> TDirTree::MakeChildren(
    const std::string& path, const std::vector<Subfolder>& subfolders) {
  // A listing of the disk gives each name as stored; a handler's names are looked up.
  const bool namesAsStored = !OnFindDir;
  std::vector<std::unique_ptr<DirNode>> made;
  made.reserve(subfolders.size());
  for (const Subfolder& subfolder : subfolders) {
    const std::optional<std::string> caption =
        namesAsStored ? subfolder.name : StoredCaption(path + subfolder.name);
    if (!caption) {
      return std::nullopt;
    }
    made.emplace_back(MakeDirNode(path + *caption, subfolder.data, *caption));
  }
  QList<QTreeWidgetItem*> children;
  children.reserve(static_cast<qsizetype>(made.size()));
  for (auto& child : made) {
    children.append(child.release());
  }
  return children;
}

void TDirTree::ReadChildren(QTreeWidgetItem* node) {
  DirNode* dirNode = DirNode::Of(node);
  TDirEntry* entry = EntryOf(node);
  if (entry == nullptr || entry->ChildrenRead) {
    return;
  }
  NodeUpdate update(*this);
  // A node not yet read holds its placeholder at most.
  const bool hadPlaceholder = node->childCount() > 0;
  DeleteChildren(node);
  entry->ChildrenRead = true;
  if (node->parent() == nullptr) {
    RecordMediumRead(*entry);
  }
  m_listingUnanswered = false;
  const std::vector<Subfolder> subfolders = ShownSubfolders(*dirNode);
  std::optional<QList<QTreeWidgetItem*>> children;
  if (!m_listingUnanswered) {
    children = MakeChildren(entry->Path, subfolders);
  }
  ShowAnswered(node, children.has_value());
  if (!children) {
    entry->ChildrenRead = false;
    if (hadPlaceholder) {
      NewPlaceholder(node);
    }
    return;
  }
  // The children join in one step: one insertion for the view to lay out, however many.
  node->addChildren(*children);
}

void TDirTree::CheckSubDirs(QTreeWidgetItem* node) {
  DirNode* dirNode = DirNode::Of(node);
  TDirEntry* entry = EntryOf(node);
  if (entry == nullptr || entry->ChildrenRead) {
    return;
  }
  bool hasShownSubfolder = false;
  const std::string path = entry->Path;
  m_listingUnanswered = false;
  EnumerateFolder(*dirNode, true, [&](TDirRec& record) {
    hasShownSubfolder = IsShownSubfolder(path, record);
    return !hasShownSubfolder;
  });
  ShowAnswered(node, !m_listingUnanswered);
  if (m_listingUnanswered) {
    return;
  }
  // A probe runs again on every expansion of the parent: the node keeps one placeholder at most,
  // and loses it when the subfolder that earned it is gone.
  if (hasShownSubfolder && node->childCount() == 0) {
    NewPlaceholder(node);
  } else if (!hasShownSubfolder) {
    for (int index = node->childCount() - 1; index >= 0; --index) {
      if (EntryOf(node->child(index)) == nullptr) {
        delete node->takeChild(index);
      }
    }
  }
}

void TDirTree::CheckChildren(QTreeWidgetItem* node) {
  if (node == nullptr) {
    return;
  }
  m_listingUnanswered = false;
  // After a folder that did not answer, its siblings on the same drive would most likely keep the
  // window waiting as long each: they stay as they are until the next expansion.
  for (int index = 0; index < node->childCount() && !m_listingUnanswered; ++index) {
    CheckSubDirs(node->child(index));
  }
}

void TDirTree::ResetNode(QTreeWidgetItem* node) {
  if (node == nullptr) {
    return;
  }
  NodeUpdate update(*this);
  DeleteChildren(node);
  // An open node would show its new placeholder; closed, it reads itself when opened again.
  node->setExpanded(false);
  if (TDirEntry* entry = EntryOf(node)) {
    entry->ChildrenRead = false;
  }
  CheckSubDirs(node);
}

void TDirTree::CanExpand(QTreeWidgetItem* node) {
  WaitCursor wait;
  NodeUpdate update(*this);
  // The subfolders are read one after another from the same folder: they share its path.
  const platform::FileSystemPass pass(m_machine.fileSystem);
  ReadChildren(node);
  CheckChildren(node);
}

}  // namespace dirtree
