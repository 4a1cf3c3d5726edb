#include "ui/about/HomePageAndAbout.h"

#include "ui/main_window/MainForm.h"

namespace ui {

void TMainForm::mnWebClick() {
  about::OpenHomePage(m_machine.tree.shell);
}

void TMainForm::mnAproposClick() {
  about::ShowAboutBox(this, m_machine.tree.shell);
}

}  // namespace ui
