#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Maps a path to its counterpart on the other side of the layer: a DOS path to the Unix path it
// names, or a Unix path to the DOS path that shows it; nothing when there is none.
using PathMapping = std::function<std::optional<std::string>(const std::string& path)>;

}  // namespace platform
