#include "ui/about/HomePageAndAbout.h"

#include <QLabel>

#include "core/ScrambledString.h"
#include "ui/about/ASLink.h"
#include "ui/about/About.h"

namespace about {

namespace {

// The product has no public site: the host lies under a top-level domain kept for testing.
constexpr core::ScrambledString<15> StoredHomePageHost{"brenvald.test"};

}  // namespace

std::string HomePageHost() {
  return core::Unscramble(StoredHomePageHost);
}

void OpenHomePage(platform::Shell& shell) {
  shell.OpenAddress("http:\\\\" + HomePageHost());
}

void ShowAboutBox(QWidget* owner, platform::Shell& shell) {
  auto* box = new TAbout(owner, shell);

  box->ProductName()->setText(QStringLiteral("Vignetrix 2.5.1.0"));
  QFont bold = box->ProductName()->font();
  bold.setBold(true);
  box->ProductName()->setFont(bold);
  box->ProductName()->adjustSize();

  box->Copyright()->setText(QStringLiteral("Copyright © Brenvald"));
  box->Copyright()->adjustSize();

  box->LinkWeb()->SetFontColor(QColor(0, 0, 255));
  box->LinkWeb()->SetURLAdr(QString::fromStdString(HomePageHost()));
  box->LinkWeb()->SetCaption(box->LinkWeb()->URLAdr());

  box->exec();
}

}  // namespace about
