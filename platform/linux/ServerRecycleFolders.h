#pragma once

#include <string_view>

namespace platform::linux_fs {

// A folder that a file server or an operating system makes for what its users threw away, or for
// read-only snapshots of the data: walking it lists files already deleted, or files that cannot
// be deleted, and on a share it multiplies the size of a search.
struct ServerRecycleFolder {
  std::string_view name;
  std::string_view madeBy;
};

inline constexpr ServerRecycleFolder ServerRecycleFolders[] = {
    {"#recycle", "Synology DSM, the recycle bin of a shared folder"},
    {"#snapshot", "Synology DSM, the snapshots of a shared folder"},
    {"@sharebin", "Synology DSM, the recycle bin of a volume"},
    {"@Recycle", "QNAP QTS, the network recycle bin"},
    {"@Recently-Snapshot", "QNAP QTS, the snapshots of a shared folder"},
    {".snapshot", "NetApp ONTAP, the snapshots as NFS clients see them"},
    {"~snapshot", "NetApp ONTAP, the snapshots as SMB clients see them"},
    {"$RECYCLE.BIN", "Windows since Vista, the recycle bin of a volume"},
    {"RECYCLER", "Windows 2000 and XP, the recycle bin of a volume"},
    {"System Volume Information", "Windows, restore points and shadow copies"},
    {".Trashes", "macOS, the trash of a volume"},
};

// True when `name`, an exact Unix folder name, is one of those folders, in any case: the servers
// that make them compare names regardless of case.
bool IsServerRecycleFolder(std::string_view name);

}  // namespace platform::linux_fs
