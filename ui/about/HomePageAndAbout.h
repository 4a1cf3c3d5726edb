#pragma once

#include <string>

#include "platform/Shell.h"

class QWidget;

namespace about {

// The host of the maker's home page, turned back into text from its scrambled form.
std::string HomePageHost();

// The home-page command ("Brenvald Home Page", F1): opens "http:\\" and the host through the
// shell. A failure of the shell is not reported.
void OpenHomePage(platform::Shell& shell);

// The "A propos de..." command: a fresh About box over `owner`, filled and shown modally; it is
// destroyed when it closes.
void ShowAboutBox(QWidget* owner, platform::Shell& shell);

}  // namespace about
