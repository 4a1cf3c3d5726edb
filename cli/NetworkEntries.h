#pragma once

#include <cstddef>
#include <vector>

namespace core {
class ResultList;
}

namespace platform {
class FileSystem;
}

namespace cli {

// The indexes of the selected entries (enabled and checked) whose files lie on a network drive,
// in list order. A network drive has no trash: a pass to the trash deletes their files for good.
std::vector<std::size_t> EntriesOnNetworkDrives(const core::ResultList& list,
                                                platform::FileSystem& fileSystem);

}  // namespace cli
