#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace platform {
class FileSystem;
}

namespace core {

class ProgressHook;
class ResultList;
class StopSignal;

// The flags of the shell deletion: no question, no progress window, into the recycle bin.
inline constexpr std::uint32_t RecycleFlags =
    platform::ShellFlagSilent | platform::ShellFlagNoConfirmation | platform::ShellFlagAllowUndo;

// Hands the paths to the shell in one call, with RecycleFlags, and returns what became of each
// file it came to, in list order. An empty list makes no call. `identities` holds one identity
// per path, or none. `progress`, when given, hears of each file as the shell deals with it.
std::vector<platform::DeleteResult> RecycleFiles(
    platform::Shell& shell, const std::vector<std::string>& paths,
    std::span<const platform::FileIdentity> identities = {},
    platform::ShellDeletionProgress* progress = nullptr);

// Deletes the files of the selected entries (enabled and checked) of a result list, disables each
// entry whose file it removed, and returns how many files it removed. Entries are never added,
// removed or reordered, nor their check marks changed. Files that cannot be removed are passed over
// in silence, their entries left enabled and checked, each with the reason it stayed
// (ResultList::SetNotRemoved); a file whose removal raises an error is one of them, the error its
// reason (platform::FailedDeletion), and the pass goes on. An entry that carries the identity of
// its file removes only that file: another file, link or folder found at its path since the search
// is left, reported as changed, its entry left enabled and checked.
//
// A file listed by several entries (one per filter that matches it) is removed once and counted
// once; every entry that lists it is disabled.
//
// With `useRecycleBin` off, files are deleted for good one at a time, `readOnlyFiles` clearing a
// file's read-only attribute first. With it on, they go through the shell in one call for all of
// them: local files to the recycle bin, network files deleted for good.
//
// The caller runs between files (ProgressHook::PumpMessages). A pass ends before its next file
// once `stop` is requested, from any thread; in the recycle bin too, where the shell asks between
// files. It also ends when a command run there has emptied the list and filled it anew, which it
// notices through the list's generation: the indexes it holds no longer name the entries it read,
// and it never goes on into entries added after it began. In both modes each entry is disabled as
// soon as its file has left, so the count is exactly the files that left before the pass ended.
// The files a pass never reached are not reported as left in place.
std::int64_t DeleteSelectedEntries(ResultList& list, bool useRecycleBin, bool readOnlyFiles,
                                   ProgressHook& progress, platform::FileSystem& fileSystem,
                                   platform::Shell& shell, const StopSignal& stop);
// The same for a caller that never stops a pass.
std::int64_t DeleteSelectedEntries(ResultList& list, bool useRecycleBin, bool readOnlyFiles,
                                   ProgressHook& progress, platform::FileSystem& fileSystem,
                                   platform::Shell& shell);

}  // namespace core
