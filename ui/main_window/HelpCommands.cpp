#include "ui/main_window/MainForm.h"

namespace ui {

// The home page and the About box arrive with the About box's own module; until then both
// commands leave the window as it is.
void TMainForm::mnWebClick() {}

void TMainForm::mnAproposClick() {}

}  // namespace ui
