#pragma once

#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dirtree/DirEntry.h"
#include "dirtree/DirNode.h"
#include "dirtree/DirTypes.h"
#include "dirtree/DriveCalls.h"
#include "dirtree/NodeIcons.h"
#include "platform/DeviceNotifier.h"
#include "platform/DriveKind.h"
#include "platform/FileSystem.h"
#include "platform/IconSource.h"
#include "platform/Locale.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "platform/ShareQuery.h"
#include "platform/Shell.h"

namespace dirtree {

// A tree of the machine's drives and folders. The top level holds one node per drive letter of
// a wanted kind; a folder's subfolders are read only when its node is first expanded, and a node
// that has a shown subfolder before it is read carries one placeholder child (no caption, no
// entry) so that it has an expand button. The tree reaches the machine only through `platform`.
//
// Life cycle: the owner constructs the tree, may call BeginLoading, sets the properties, then
// calls Loaded once, which reads the drives (with ReadOnStart), selects the initial folder and
// starts following drive changes. The nodes belong to the tree, not to a native window, so they
// and every setting survive whatever native window Qt gives the tree.
class TDirTree : public QTreeWidget {
  Q_OBJECT

 public:
  // What the tree reads the machine through.
  struct Machine {
    platform::FileSystem& fileSystem;
    platform::Shell& shell;  // display names of removable and remote drives
    platform::Locale& locale;
    platform::Process& process;  // the current directory
    platform::IconSource& icons;
    // Whether a folder is shared, for the share overlay; without one no node is shared.
    platform::ShareQuery* shares = nullptr;
    // Reports drive changes once Loaded has run; the tree takes the notifier's only handler.
    platform::DeviceNotifier* devices = nullptr;
    // The DOS path of a local file, for dropped files; a file it cannot name (or every file,
    // without one) is handed on by its local path.
    platform::PathMapping toDosPath = {};
    // A file system of the same drives for a thread of its own, which asks drives that may hang;
    // without one, that thread uses `fileSystem`.
    std::function<std::shared_ptr<platform::FileSystem>()> fileSystemForThread = {};
  };

  // Asked about each candidate folder (full path, trailing backslash); clearing doAdd hides it.
  using TAddFileEvent =
      std::function<void(TDirTree& sender, const std::string& fileName, bool& doAdd)>;
  // Replaces the listing of the folder `path`: fills `rec` with the next entry and sets `result`
  // to 0, or sets it to any other value when there is none; `first` starts an enumeration.
  using TFindDirEvent = std::function<void(TDirTree& sender, const std::string& path, TDirRec& rec,
                                           std::int32_t& result, bool first)>;
  using TTVExpandedEvent = std::function<void(TDirTree& sender, QTreeWidgetItem* node)>;
  using TTVChangedEvent = std::function<void(TDirTree& sender, QTreeWidgetItem* node)>;
  using TNotifyEvent = std::function<void(TDirTree& sender)>;
  // Files dropped on the node whose path is `dropDir`, at (x, y) in the viewport's coordinates;
  // the names in the order the drag listed them.
  using TDropFilesEvent =
      std::function<void(TDirTree& sender, int x, int y, const std::string& dropDir,
                         const std::vector<std::string>& dropFiles, TShiftState shift)>;

  explicit TDirTree(Machine machine, QWidget* parent = nullptr);
  ~TDirTree() override;

  // --- Properties; a setter given the current value does nothing ---
  bool ReadOnStart() const { return m_readOnStart; }
  void SetReadOnStart(bool value) { m_readOnStart = value; }
  TDirTypes DirTypes() const { return m_dirTypes; }
  void SetDirTypes(TDirTypes value);  // reloads
  bool GoBelowRecycleBin() const { return m_goBelowRecycleBin; }
  void SetGoBelowRecycleBin(bool value);  // reloads
  bool FastLoad() const { return m_fastLoad; }
  void SetFastLoad(bool value) { m_fastLoad = value; }
  const std::string& InitialDirectory() const { return m_initialDirectory; }
  void SetInitialDirectory(std::string value) { m_initialDirectory = std::move(value); }
  TDriveTypes DriveTypes() const { return m_driveTypes; }
  void SetDriveTypes(TDriveTypes value);  // brings the drive level up to date
  bool ShowShareOverlay() const { return m_showShareOverlay; }
  // On: marks the shared nodes among those made so far (read nodes only); off: clears every mark.
  void SetShowShareOverlay(bool value);
  bool AcceptDropFiles() const { return m_acceptDropFiles; }
  void SetAcceptDropFiles(bool value);

  // --- Events ---
  TAddFileEvent OnAddDir;
  TFindDirEvent OnFindDir;
  // Runs when a node's icons are set, before the node joins the tree; the handler may change
  // both icon numbers through DirNode.
  TTVExpandedEvent OnGetIcon;
  // Runs for every deleted node, placeholders included, after its entry is gone; not while the
  // tree itself is destroyed.
  TTVExpandedEvent OnDeleteItem;
  TTVChangedEvent OnChange;
  // A click on a node whose drive still holds the medium it was read from.
  TNotifyEvent OnClick;
  TDropFilesEvent OnDropFiles;

  // --- Life cycle ---
  // The owner is about to set the properties: rebuilds wait until Loaded.
  void BeginLoading() { m_loading = true; }
  // The properties are set: reads the drives when ReadOnStart is on, selects InitialDirectory
  // (the current directory when it names no folder) and starts following drive changes. Runs
  // once; later calls do nothing.
  void Loaded();

  // --- Drive level ---
  // Bit n set when drive 'A' + n is present and its kind is not left out by DriveTypes.
  platform::DriveMask GetDriveMask();
  // The drives the top level shows now, as of the last LoadDrives or UpdateDrives.
  platform::DriveMask ShownDriveMask() const { return m_driveMask; }
  // "LABEL (D:)", " (C:)", "(E:)" when the volume cannot be read, or the shell's display name of
  // a removable or remote drive. Writes the volume's serial into the slot, -1 when unreadable.
  std::string DriveCaption(char letter, std::int32_t& serialSlot);
  std::int32_t VolumeSerial(char letter);
  void LoadDrives();
  // Adds and removes drive nodes after a change of DriveTypes or of the drives present, leaving
  // every other node as it is; true when a node was added or removed.
  bool UpdateDrives();
  // The existing node whose path is given: spelled exactly, else in another case when that names
  // one node only ("POD" beside "Pod" and "pod" names none); reads nothing.
  QTreeWidgetItem* FindNode(const std::string& path);
  void ClearTree();
  // Rebuilds the tree and selects the selected folder again; when it is gone, the current
  // directory's drive, else its own drive, else the path last selected on a drive.
  void Reload();

  // --- Selection ---
  // The selected node's path, each name as the disk stores it ("C:\Program Files\"), with its
  // trailing backslash; "?" when nothing is selected.
  std::string GetSelectedPath() const;
  // Opens the tree down to the folder (any case, with or without its trailing backslash; each name
  // taken exactly when a node has it, else in another case when that names one node only),
  // reading the folders along the path, and selects it. A path that does not exist stands for
  // the root of the current directory's drive; a folder the tree does not show selects nothing.
  // "?" is ignored; an empty path throws std::invalid_argument("Invalid Path Name").
  void SelectPath(const std::string& path);

  // --- Nodes ---
  std::string GetNodePath(const QTreeWidgetItem* node) const;
  bool IsNodeRead(const QTreeWidgetItem* node) const;

  // --- Folder reading ---
  void ReadChildren(QTreeWidgetItem* node);
  void ResetNode(QTreeWidgetItem* node);
  QTreeWidgetItem* AddDirNode(QTreeWidgetItem* parent, const std::string& path, NodeData* data);
  bool AcceptDir(const std::string& path);
  bool MatchDirTypes(std::uint32_t attributes) const;

  // --- Selection reports ---
  // While the lock is held (m_changeLock not 0), selection changes are not reported.
  void BeginChangeLock();
  // Releases one hold; the last one reports a selection change for the selected node.
  void EndChangeLock();
  std::int32_t ChangeLockCount() const { return m_changeLock; }

  // The names of the last accepted drop.
  const std::vector<std::string>& DroppedFiles() const { return m_droppedFiles; }

  // Per drive letter: the path last selected on it, and the volume serial last read (-1 for an
  // unreadable volume, 0 until read).
  const std::array<std::string, 26>& LastPaths() const { return m_lastPaths; }
  const std::array<std::int32_t, 26>& Serials() const { return m_serials; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class DirNode;  // reports its deletion through NodeDeleted

  QTreeWidgetItem* AddDriveNode(const std::string& path, NodeData* data);
  // As AddDriveNode, at its place in letter order among the drive nodes.
  QTreeWidgetItem* InsertDriveNode(const std::string& path, NodeData* data);
  void SetNodeData(QTreeWidgetItem* node, const std::string& path, NodeData* data,
                   bool childrenRead);
  void SetNodeIcons(QTreeWidgetItem* node, int icon);
  // Called by every node as it is deleted.
  void NodeDeleted(QTreeWidgetItem* node);
  void CheckSubDirs(QTreeWidgetItem* node);
  void CheckChildren(QTreeWidgetItem* node);
  // Reads the node and probes its children; runs whenever a node expands, before it is painted.
  void CanExpand(QTreeWidgetItem* node);
  // The selection moved to `node`: reported through OnChange unless the lock is held or the
  // control is being destroyed. Records the path as its drive's last one. When the drive's medium
  // changed, the drive node is read afresh, selected and reported instead; while the view is
  // still selecting a node below the drive, that happens in the next turn of the event loop.
  void Change(QTreeWidgetItem* node);
  // A click on the selected node: OnClick, or a selection report when its medium changed.
  void Click();
  // A drive was added or removed, or a medium changed: brings the drive level up to date and
  // reports the selection once.
  void DeviceChanged();
  // Reads afresh every shown drive whose medium changed.
  void RescanMedia();
  // 0 when the node's folder or drive is shared, -1 otherwise.
  int GetShareOverlay(QTreeWidgetItem* node);
  // Marks the node, its following siblings and the subtrees of those already read.
  void ApplyShareOverlay(QTreeWidgetItem* first);

  // Rebuilds nest; the control repaints once when the outermost ends.
  void BeginNodeUpdate();
  void EndNodeUpdate();
  class NodeUpdate;
  class DirectChangeLock;

  DirNode* NewNode();
  QTreeWidgetItem* NewPlaceholder(QTreeWidgetItem* parent);
  void ApplyNodeIcons(DirNode& node);
  std::int32_t* SerialSlot(char letter);
  // Gives a node its entry; the share overlay is asked about its path.
  void AttachEntry(DirNode& node, const std::string& path, NodeData* data, bool childrenRead);
  void SetNodeOverlay(DirNode& node, int overlay);

  // The node among the parent's children (the drive nodes for none) whose Path is `path`: the
  // one spelled exactly so, else the one equal to it regardless of case, else none (two such,
  // as "Pod" and "pod" for "POD", name neither). The search stops at the first node without an
  // entry.
  QTreeWidgetItem* ChildWithPath(QTreeWidgetItem* parent, const std::string& path) const;
  // The child of `parent` (a drive for none) that the path's level-th prefix names: its name
  // joined to the parent's Path, so that an ancestor found regardless of case does not stop
  // the child from being found exactly.
  QTreeWidgetItem* ChildAtLevel(QTreeWidgetItem* parent, const std::string& path,
                                std::size_t level) const;
  // Paths compared regardless of case: both sides upper-cased, so that equal bytes mean equal
  // names; a collation that ignores hyphens or accents could take one folder for another.
  bool SamePathIgnoringCase(const std::string& left, const std::string& right) const;
  // Nothing when the path's drive did not answer in time.
  std::optional<bool> PathExists(const std::string& path);
  // Draws the deepest node the tree has on the path as not readable for now.
  void ShowPathUnanswered(const std::string& path);
  // The last fallback of Reload: the path last selected on the first drive not yet opened.
  void SelectRememberedPath();
  // Forgets the drive node's children, probes it again and captions it from its new medium.
  void RefreshDriveNode(QTreeWidgetItem* node, char letter, std::int32_t serial);
  // Runs Change for the selected node once control is back in the event loop.
  void ChangeLater();
  // The node a drop at the viewport point lands on; null outside every node.
  QTreeWidgetItem* DropTargetAt(const QPoint& point) const;
  // The dropped files' names: DOS paths where a drive holds them, else local paths.
  std::vector<std::string> DroppedNames(const QDropEvent& event) const;

  DirNode* MakeDriveNode(const std::string& path, NodeData* data);
  // Gives a new drive node its placeholder, probing only drives whose medium may be read.
  void PrepareDriveNode(QTreeWidgetItem* node, const std::string& root);

  // A folder node, ready to join its parent; `path` names it with the case on disk.
  DirNode* MakeDirNode(const std::string& path, NodeData* data, const std::string& caption);
  // The folder's name as the disk stores it, else as the path writes it; nothing when the drive
  // did not answer in time.
  std::optional<std::string> StoredCaption(const std::string& path);
  struct Subfolder {
    std::string name;
    NodeData* data = nullptr;
  };
  // The node's subfolders that the tree shows, in the locale's order.
  std::vector<Subfolder> ShownSubfolders(DirNode& node);
  // The child nodes of the folder `path`; nothing when a stored name went unanswered.
  std::optional<QList<QTreeWidgetItem*>> MakeChildren(const std::string& path,
                                                      const std::vector<Subfolder>& subfolders);
  void RecordMediumRead(const TDirEntry& entry);
  using EntryVisitor = std::function<bool(TDirRec& record)>;
  // Runs `visit` on each entry of the node's folder until it answers false or the entries end.
  void EnumerateFolder(DirNode& node, bool dataFromHandler, const EntryVisitor& visit);
  std::int32_t FindFirst(const std::string& folder, TDirRec& record);
  std::unique_ptr<platform::FolderEnumeration> ListFolder(const std::string& mask);
  // The attributes of a listed folder that the DirTypes filter consults.
  std::uint32_t FolderAttributesConsulted() const;
  // A node whose folder did not answer keeps what it showed, drawn as not readable for now, and
  // is read again at its next expansion or refresh.
  void ShowAnswered(QTreeWidgetItem* node, bool answered);
  std::int32_t FindNext(TDirRec& record);
  void ReadEntry(TDirRec& record);
  bool IsShownSubfolder(const std::string& folderPath, const TDirRec& record);
  void DeleteChildren(QTreeWidgetItem* node);

  Machine m_machine;
  DriveCalls m_driveCalls;
  // Set when the last listing got no answer in time.
  bool m_listingUnanswered = false;
  NodeIcons m_nodeIcons;
  bool m_fastLoad = false;
  std::array<std::string, 26> m_lastPaths;
  std::array<std::int32_t, 26> m_serials{};
  int m_openFolderIcon = -1;
  int m_closedFolderIcon = -1;
  bool m_readOnStart = true;
  std::int32_t m_changeLock = 0;
  TDirTypes m_dirTypes{dtNormal, dtAll};
  bool m_goBelowRecycleBin = false;
  std::string m_initialDirectory;
  platform::DriveMask m_driveMask = 0;
  TDriveTypes m_driveTypes = AllDriveTypes;
  bool m_showShareOverlay = false;
  bool m_acceptDropFiles = false;
  std::vector<std::string> m_droppedFiles;
  int m_nodeUpdates = 0;
  int m_viewSignals = 0;  // selection or click reports of the view under way
  bool m_changePending = false;
  bool m_loading = false;
  bool m_loaded = false;
  bool m_destroying = false;
};

}  // namespace dirtree
