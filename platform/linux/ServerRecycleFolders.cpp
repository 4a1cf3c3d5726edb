/*
 * Matches a folder name against the fixed table of recycle and snapshot folders, ignoring ASCII
 * case.
 */
#include "platform/linux/ServerRecycleFolders.h"

#include <algorithm>

#include "platform/TextTools.h"

namespace platform::linux_fs {

bool IsServerRecycleFolder(std::string_view name) {
  return std::any_of(std::begin(ServerRecycleFolders), std::end(ServerRecycleFolders),
                     [name](const ServerRecycleFolder& folder) {
                       // Both ranges have an end, so lengths must agree too: "#RECYCLE" matches
                       // "#recycle", but "#recycle2" does not.
                       return std::equal(name.begin(), name.end(), folder.name.begin(),
                                         folder.name.end(), [](char left, char right) {
                                           return AsciiUpper(left) == AsciiUpper(right);
                                         });
                     });
}

}  // namespace platform::linux_fs
