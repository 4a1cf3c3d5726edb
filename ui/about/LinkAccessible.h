#pragma once

namespace about {

// Makes every hyperlink label readable by screen readers as a link: its caption as the name, the
// address it opens as the description and value, a press action that clicks it. Safe to call
// more than once.
void InstallLinkAccessibility();

}  // namespace about
