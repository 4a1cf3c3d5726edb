#pragma once

#include <string>

#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {

// Opens an absolute folder path for reading, refusing any symbolic link on the way (the folder's
// own name included): a folder replaced by a link since its path was found is not entered.
UniqueFd OpenFolderWithoutLinks(const std::string& absolutePath);

}  // namespace platform::linux_fs
