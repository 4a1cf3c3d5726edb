#pragma once

#include <string>

namespace platform::linux_fs {

// `folder` and `name` joined by one slash; the folder itself when the name is empty.
std::string JoinUnixPath(const std::string& folder, const std::string& name);

// The folder holding an absolute path; "/" for the root and for what holds no slash.
std::string ParentOf(const std::string& path);

}  // namespace platform::linux_fs
