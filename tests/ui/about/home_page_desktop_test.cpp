#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/DesktopAddress.h"
#include "platform/linux/LinuxShell.h"
#include "tests/support/FakeFileSystem.h"
#include "ui/about/ASLink.h"
#include "ui/about/HomePageAndAbout.h"

namespace {

// Stands in for the user's browser: the desktop services hand it every http address.
class BrowserStandIn : public QObject {
  Q_OBJECT

 public:
  BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
  ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

  std::vector<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

TEST(HomePageOnTheDesktop, CommandAndLinkOpenTheSameWebPage) {
  BrowserStandIn browser;
  test_support::FakeFileSystem files;
  platform::linux_fs::LinuxShell shell(
      files, [](const std::string&) { return std::optional<std::string>(); },
      platform::desktop::OpenUrl);
  const QUrl page(QStringLiteral("http://") + QString::fromStdString(about::HomePageHost()));

  about::OpenHomePage(shell);
  ASSERT_EQ(browser.opened, std::vector<QUrl>{page});

  QWidget parent;
  about::TASLink link(shell, &parent);
  link.SetURLType(about::utHttp);
  link.SetURLAdr(QString::fromStdString(about::HomePageHost()));
  link.Click();
  EXPECT_EQ(browser.opened, (std::vector<QUrl>{page, page}));
}

}  // namespace

#include "home_page_desktop_test.moc"
