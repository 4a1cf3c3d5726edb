/*
 * Opens the About box through its real command and checks it while it is modal. ShowAboutBox does
 * not return until the box is closed, so a zero-delay timer is queued first; it fires inside the
 * modal loop, finds the active modal widget, runs the checks and closes the box. The fake shell
 * lists the addresses it was asked to open, so a click on the link can be compared with the
 * expected text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "tests/support/FakeShell.h"
#include "ui/about/ASLink.h"
#include "ui/about/About.h"
#include "ui/about/HomePageAndAbout.h"

namespace {

using about::TAbout;

const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

class AboutBox : public testing::Test {
 protected:
  AboutBox() {
    // A known place on screen, needed by the check that the box is centred on its owner.
    m_owner.setGeometry(300, 200, 600, 400);
    m_owner.show();
  }

  // Runs the "A propos de..." command; `whileOpen` sees the box shown modally, then it is closed
  // with its OK button. Returns the box, which must be gone by then.
  QPointer<TAbout> OpenAndClose(const std::function<void(TAbout&)>& whileOpen) {
    // Qt clears this pointer when the box is destroyed, so a null result tells the caller that it
    // was freed.
    QPointer<TAbout> seen;
    QTimer::singleShot(0, &m_owner, [&] {
      seen = qobject_cast<TAbout*>(QApplication::activeModalWidget());
      if (seen == nullptr) {
        ADD_FAILURE() << "no About box is shown modally";
        return;
      }
      whileOpen(*seen);
      // Ends the modal loop; without this click the call to ShowAboutBox would not return.
      seen->BtnOk()->click();
    });
    about::ShowAboutBox(&m_owner, m_shell);
    return seen;
  }

  QWidget m_owner;
  test_support::FakeShell m_shell;
};

TEST_F(AboutBox, EachOpeningIsAFreshBoxWithTheLinkBlueAtFirst) {
  int openings = 0;
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    const QPointer<TAbout> box = OpenAndClose([&](TAbout& shown) {
      ++openings;
      about::TASLink& link = *shown.LinkWeb();
      EXPECT_EQ(link.FontColor(), Blue);
      // Leaves the first box with a red link, so blue at the second opening shows that no hover
      // state was carried over.
      QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QApplication::sendEvent(&link, &enter);
      EXPECT_EQ(link.FontColor(), Red);
    });
    EXPECT_TRUE(box.isNull()) << "closing frees the box";
  }
  // The checks run inside a callback, so a callback that never ran would otherwise go unnoticed.
  EXPECT_EQ(openings, 2);
}

TEST_F(AboutBox, ShowsItsControlsWhereTheyBelong) {
  OpenAndClose([&](TAbout& box) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("A propos de..."));
    EXPECT_EQ(box.size(), QSize(257, 197));
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    // Both sizes of the box are odd while the owner's are even, so whole-pixel centres may differ
    // by a pixel on each axis.
    EXPECT_LE((box.geometry().center() - m_owner.geometry().center()).manhattanLength(), 2);
    EXPECT_EQ(box.ProductName()->text(), QStringLiteral("Vignetrix 2.5.1.0"));
    EXPECT_TRUE(box.ProductName()->font().bold());
    EXPECT_TRUE(box.Copyright()->text().contains(QStringLiteral("Brenvald")));
    EXPECT_EQ(
        box.Label3()->text(),
        QStringLiteral("Ajoutez d'autres filtres au logiciel avec son fichier de configuration."));
    EXPECT_EQ(box.Label3()->geometry(), QRect(39, 115, 197, 36));
    EXPECT_TRUE(box.Label3()->wordWrap());
    EXPECT_EQ(box.BtnOk()->geometry(), QRect(175, 168, 75, 22));
    EXPECT_TRUE(box.BtnOk()->isDefault());
    EXPECT_EQ(box.focusWidget(), box.BtnOk());

    const QImage bubble = box.Image1()->pixmap().toImage();
    EXPECT_EQ(bubble.size(), QSize(16, 16));
    EXPECT_EQ(bubble.pixelColor(0, 0).alpha(), 0) << "the magenta background is not drawn";
    EXPECT_EQ(bubble.pixelColor(3, 5), QColor(Qt::white)) << "inside the bubble";
  });
}

TEST_F(AboutBox, LinkIsFittedToTheHostAndOpensItsHttpAddress) {
  OpenAndClose([&](TAbout& box) {
    about::TASLink& link = *box.LinkWeb();
    const QString host = QString::fromStdString(about::HomePageHost());
    // The host's extent as Qt lays text out: its advance, plus the overhang of a last glyph that
    // reaches past it, in whole pixels.
    const QRectF extent =
        QFontMetricsF(link.font())
            .boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, host);
    const int width = static_cast<int>(std::ceil(extent.width()));
    const int height = static_cast<int>(std::ceil(extent.height()));
    EXPECT_EQ(link.Caption(), host);
    // Three more pixels across and one more down than the text: a host measured at 40 by 14 gives
    // a label of 43 by 15.
    EXPECT_EQ(link.geometry(), QRect(135, 70, width + 3, height + 1));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(m_shell.OpenedAddresses(), std::vector<std::string>{"http://" + host.toStdString()});
    EXPECT_TRUE(box.isVisible()) << "the box stays open after the click";
  });
}

TEST_F(AboutBox, EnterClosesTheBoxWithOk) {
  // Neither Accepted nor Rejected, so the test fails if the box never reports its end.
  int result = -1;
  QTimer::singleShot(0, &m_owner, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    // Connected before the key press, because the signal is sent while that key is being handled.
    QObject::connect(static_cast<QDialog*>(box), &QDialog::finished, &m_owner,
                     [&](int code) { result = code; });
    QTest::keyClick(box, Qt::Key_Return);
  });
  about::ShowAboutBox(&m_owner, m_shell);
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST(HomePage, OpensHttpWithBackslashesAndTheShortReservedHost) {
  const std::string host = about::HomePageHost();
  EXPECT_LE(host.size(), 15u);
  EXPECT_TRUE(host.ends_with(".test")) << host;
  test_support::FakeShell shell;
  about::OpenHomePage(shell);
  // The command writes two backslashes after the colon, unlike the link in the box, which opens
  // the same host with forward slashes.
  EXPECT_EQ(shell.OpenedAddresses(), std::vector<std::string>{"http:\\\\" + host});
}

}  // namespace
