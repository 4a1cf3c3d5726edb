#include <gtest/gtest.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/DesktopAddress.h"
#include "platform/linux/LinuxShell.h"
#include "ui/about/ASLink.h"
#include "ui/about/HelpCommands.h"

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

platform::linux_fs::LinuxShell MakeShell() {
  return platform::linux_fs::LinuxShell(
      [](const std::string&) { return std::optional<std::string>(); },
      [](const std::string&) { return std::optional<platform::linux_fs::ResolvedEntry>(); },
      [](const std::string&) { return platform::DriveNoRootDirectory; },
      [](const std::string&) { return std::optional<std::string>(); },
      platform::linux_fs::Trash("/nonexistent/Trash", getuid()), platform::desktop::OpenUrl);
}

TEST(HomePageOnTheDesktop, CommandAndLinkOpenTheSameWebPage) {
  BrowserStandIn browser;
  platform::linux_fs::LinuxShell shell = MakeShell();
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
