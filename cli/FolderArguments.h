#pragma once

#include <string>
#include <vector>

namespace platform::linux_fs {
class LinuxFileSystem;
}

namespace cli {

// The folder a FOLDER argument names, typed as a DOS path (any case, as Windows takes it) or a
// Unix path (symbolic links in it followed): its DOS path with each name as the disk stores it and
// a backslash at the end, so that the walk lists exactly that folder and never its twin in another
// case ("data" beside "DATA"). Throws std::runtime_error with a French message that repeats the
// argument as typed when it names no folder.
std::string ResolveFolderArgument(platform::linux_fs::LinuxFileSystem& fileSystem,
                                  const std::string& argument);

// The folders in their order, less every one that repeats an earlier one or lies inside another
// of them: no folder is walked twice. The paths are compared exactly, as resolved.
std::vector<std::string> WithoutNestedFolders(const std::vector<std::string>& folders);

}  // namespace cli
