#pragma once

#include <string>

#include "platform/PathMapping.h"

namespace platform::linux_fs {

// The URL to open for an address, read the way a browser reads what a user types: a web scheme
// followed by backslashes ("http:\\host\page") means slashes, a bare host name ("www.host.fr")
// means an http address. A DOS path is a document, opened through its file URL. Empty when the
// address names nothing that can be opened.
std::string AddressToUrl(const std::string& address, const PathMapping& toUnixPath);

}  // namespace platform::linux_fs
