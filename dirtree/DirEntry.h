#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace dirtree {

// What an OnFindDir handler keeps with a node and hands on to the node's children, as a type of its
// own derived from this one. The tree passes it along without looking inside and never owns it.
class NodeData {
 public:
  virtual ~NodeData() = default;
};

// What every real node of the tree (a drive or a folder) carries.
struct TDirEntry {
  // Each name as the disk stores it, the drive letter upper case, ending with a backslash
  // ("C:\Program Files\"): "Pod" and "pod" may sit side by side, and "POD" names neither.
  std::string Path;
  bool ChildrenRead = false;
  NodeData* Data = nullptr;  // supplied and used by an OnFindDir handler only
};

// One step of a folder's enumeration, as an OnFindDir handler fills it.
struct TDirRec {
  std::uint32_t Attr = 0;  // platform::FileAttribute bits; AttributeDirectory marks a folder
  std::string Name;        // without its folder
  // The enumeration that produced the entry, which also answers its size; the tree destroys it,
  // closing it, when the enumeration ends. A handler that lists by other means leaves it empty.
  std::unique_ptr<platform::FolderEnumeration> FindHandle;
  NodeData* Data = nullptr;  // handed from the node to the handler and from it to the child
};

}  // namespace dirtree
