/*
 * Joins and splits Unix paths purely as text, without asking the file system or resolving "." and
 * "..".
 */
#include "platform/linux/UnixPath.h"

namespace platform::linux_fs {

std::string JoinUnixPath(const std::string& folder, const std::string& name) {
  if (name.empty()) {
    return folder;
  }
  if (folder.empty() || folder.back() == '/') {
    return folder + name;
  }
  return folder + '/' + name;
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // "/home/user" gives "/home", and "/home" gives "/".
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace platform::linux_fs
