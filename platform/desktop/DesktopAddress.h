#pragma once

#include <string>

namespace platform::desktop {

// Hands a URL to the program the desktop prefers for it; failures are silent.
void OpenUrl(const std::string& url);

}  // namespace platform::desktop
