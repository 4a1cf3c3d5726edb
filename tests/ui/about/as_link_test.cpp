/*
 * Checks how the link label behaves: the size it fits itself to, its colours under the pointer,
 * the address it composes and opens, what it tells a screen reader, and its accelerator. Events
 * are delivered to the widgets directly and take effect before the call returns, so the results
 * are read straight afterwards. Clicks are judged by the list of addresses the fake shell was
 * asked to open. The accelerator tests have a fixture of their own, with a shown and active
 * window, because they depend on keyboard focus.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "tests/support/FakeShell.h"
#include "tests/ui/about/LinkRendering.h"
#include "ui/about/ASLink.h"

namespace {

using about::TASLink;

class Link : public testing::Test {
 protected:
  // A fixed font without smoothing, so that the hover test can find the exact link colour in the
  // painted text.
  Link() { m_link.setFont(test_support::CrispFont(12)); }

  void Enter() {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&m_link, &enter);
  }
  void Leave() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&m_link, &leave);
  }

  QWidget m_parent;
  test_support::FakeShell m_shell;
  TASLink m_link{m_shell, &m_parent};
};

TEST_F(Link, StartsWithItsInitialSettings) {
  // Read from a new link, because the fixture's own has had its font changed and may have been
  // fitted again.
  EXPECT_EQ(TASLink(m_shell, &m_parent).size(), QSize(65, 17));
  EXPECT_EQ(m_link.FocusControl(), nullptr);
  EXPECT_EQ(m_link.Alignment(), about::taLeftJustify);
  EXPECT_TRUE(m_link.AutoSize());
  EXPECT_EQ(m_link.Layout(), about::tlTop);
  EXPECT_EQ(m_link.ShadowColor(), about::clBtnHighlight());
  EXPECT_EQ(m_link.ShadowSize(), 1);
  EXPECT_EQ(m_link.ShadowPos(), about::spLeftTop);
  EXPECT_FALSE(m_link.WordWrap());
  EXPECT_TRUE(m_link.ShowAccelChar());
  EXPECT_FALSE(m_link.ShowFocus());
  EXPECT_FALSE(m_link.FocusControlFocused());
  EXPECT_TRUE(m_link.URLAdr().isEmpty());
  EXPECT_TRUE(m_link.URLEnabled());
  EXPECT_TRUE(m_link.URLFile().isEmpty());
  EXPECT_EQ(m_link.URLType(), about::utMailto);
  EXPECT_TRUE(m_link.URLTypeAdd());
  // Before the pointer has ever entered, the saved colour already equals the font colour.
  EXPECT_EQ(m_link.HoverSavedColor(), m_link.FontColor());
  EXPECT_EQ(m_link.LinkColor(), QColor(0, 0, 255));
  EXPECT_TRUE(m_link.Transparent());
  EXPECT_EQ(m_link.focusPolicy(), Qt::NoFocus);
}

TEST_F(Link, ShowsOurHandCursorAndStaysALightWidget) {
  // Showing the parent creates its native window, which is when a child that asks for one of its
  // own would get it.
  m_parent.show();
  const QCursor cursor = m_link.cursor();
  ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
  EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0));
  const QImage hand = cursor.pixmap().toImage();
  EXPECT_EQ(hand.pixelColor(2, 2), QColor(Qt::white)) << "inside the index finger";
  EXPECT_EQ(hand.pixelColor(0, 5), QColor(Qt::black)) << "the finger's outline";
  EXPECT_EQ(hand.pixelColor(31, 0).alpha(), 0);
  // Unlike winId, this call does not create a native window, so zero shows that the label has none
  // and is painted as part of its parent.
  EXPECT_EQ(m_link.internalWinId(), 0u);
}

struct AutoSizeCase {
  QString caption;
  QString measured;  // the text the label is fitted to
};

TEST_F(Link, AutoSizeIsTheTextPlusTheShadowPlusTwoWideAndPlusTheShadowHigh) {
  const AutoSizeCase cases[] = {
      {QStringLiteral("Vignetrix"), QStringLiteral("Vignetrix")},
      {QStringLiteral("&Nom"), QStringLiteral("Nom")},
      // An empty caption, or a lone accelerator mark, is measured as one blank.
      {QString(), QStringLiteral(" ")},
      {QStringLiteral("&"), QStringLiteral(" ")},
  };
  // Taken from the label's own font, since the expected sizes are computed from it.
  const QFontMetrics metrics(m_link.font());
  const about::TShadowPosition positions[] = {about::spLeftTop, about::spLeftBottom,
                                              about::spRightBottom, about::spRightTop};
  for (const about::TShadowPosition position : positions) {
    m_link.SetShadowPos(position);
    for (const AutoSizeCase& fit : cases) {
      SCOPED_TRACE(testing::Message()
                   << "caption '" << fit.caption.toStdString() << "', position " << position);
      // Starts each case from another caption, so the size checked below must come from the write
      // that follows.
      m_link.SetCaption(QStringLiteral("x"));
      m_link.SetCaption(fit.caption);
      // The width is the text plus the shadow of 1 plus 2, the height is the text plus the shadow:
      // a text of 50 by 14 gives 53 by 15.
      EXPECT_EQ(m_link.size(),
                QSize(metrics.horizontalAdvance(fit.measured) + 3, metrics.height() + 1));
    }
  }
  m_link.SetShadowSize(4);
  // The last case left a lone accelerator mark as the caption, so one blank is measured. The width
  // gains 4 for the shadow plus 2, the height gains 4.
  EXPECT_EQ(m_link.size(),
            QSize(metrics.horizontalAdvance(QStringLiteral(" ")) + 6, metrics.height() + 4));
}

TEST_F(Link, RightAlignedAutoSizeKeepsTheRightEdge) {
  m_link.SetAlignment(about::taRightJustify);
  // Puts the right edge at 100 + 65 = 165. Each later fit must move the left edge to keep it
  // there: a label that became 80 wide would start at 85.
  m_link.setGeometry(100, 5, 65, 17);
  m_link.SetCaption(QStringLiteral("Vignetrix"));
  EXPECT_EQ(m_link.x() + m_link.width(), 165);
  m_link.SetShadowSize(3);
  EXPECT_EQ(m_link.x() + m_link.width(), 165);
  m_link.SetCaption(QStringLiteral("V"));
  EXPECT_EQ(m_link.x() + m_link.width(), 165);
}

TEST_F(Link, WordWrapFitsTheHeightToTheLinesWithinTheWidth) {
  m_link.SetCaption(QStringLiteral("mot mot mot"));
  const QSize oneLine = m_link.size();
  // Turned off so that the halved width is kept, and turned on again last, once wrapping is set,
  // so that the fit keeps to that width and grows in height.
  m_link.SetAutoSize(false);
  m_link.resize(oneLine.width() / 2, oneLine.height());
  m_link.SetWordWrap(true);
  m_link.SetAutoSize(true);
  EXPECT_LT(m_link.width(), oneLine.width());
  EXPECT_GT(m_link.height(), oneLine.height());
}

TEST_F(Link, WritingTheCurrentValueDoesNothing) {
  const std::pair<const char*, std::function<void(TASLink&)>> writes[] = {
      {"ShadowSize", [](TASLink& link) { link.SetShadowSize(link.ShadowSize()); }},
      {"AutoSize", [](TASLink& link) { link.SetAutoSize(true); }},
      {"WordWrap", [](TASLink& link) { link.SetWordWrap(false); }},
      {"Caption", [](TASLink& link) { link.SetCaption(link.Caption()); }},
      {"FontColor", [](TASLink& link) { link.SetFontColor(link.FontColor()); }},
  };
  m_link.SetCaption(QStringLiteral("Vignetrix"));
  for (const auto& [property, write] : writes) {
    SCOPED_TRACE(property);
    // A size that does not fit the caption. Automatic sizing would replace it if the setter did
    // any work, so finding it unchanged shows that the write was ignored.
    m_link.resize(200, 50);
    write(m_link);
    EXPECT_EQ(m_link.size(), QSize(200, 50));
  }
  m_link.SetShadowSize(2);
  EXPECT_NE(m_link.size(), QSize(200, 50)) << "a new value fits the label again";
}

TEST_F(Link, HoverShowsTheLinkColourAndLeavingRestoresTheColourSavedAtEnter) {
  const QColor original(0, 128, 0);
  m_link.SetFontColor(original);
  m_link.SetCaption(QStringLiteral("Vignetrix"));
  m_link.SetShadowSize(0);
  Enter();
  EXPECT_EQ(m_link.FontColor(), QColor(0, 0, 255));
  // The painted text must change too, not just the value reported by the property.
  EXPECT_FALSE(
      test_support::BoundsOf(test_support::RenderOnWhite(m_link), QColor(0, 0, 255)).isEmpty());
  // Changed while the pointer is over the label: leaving must still restore the colour saved at
  // entry, and the new link colour shows at the next entry.
  m_link.SetLinkColor(QColor(255, 0, 0));
  Leave();
  EXPECT_EQ(m_link.FontColor(), original);
  Enter();
  EXPECT_EQ(m_link.FontColor(), QColor(255, 0, 0));
  Leave();
  EXPECT_EQ(m_link.FontColor(), original);
}

struct AddressCase {
  about::TURLType type;
  bool addPrefix;
  QString address;
  QString file;
  std::string opened;
};

TEST_F(Link, ClickOpensTheComposedAddressThroughTheShell) {
  const std::string longAddress = "www.example.org/" + std::string(100, 'a');
  // Mailto, news, telnet and wais take a colon alone, the others a colon and two slashes, so file
  // with "/tmp" ends up with three. An empty address still opens its bare prefix, blanks around an
  // address are kept, and a long address is not cut.
  const AddressCase cases[] = {
      {.type = about::utMailto,
       .addPrefix = true,
       .address = QStringLiteral("vous@brenvald.test"),
       .file = {},
       .opened = "mailto:vous@brenvald.test"},
      {.type = about::utMailto, .addPrefix = true, .address = {}, .file = {}, .opened = "mailto:"},
      {.type = about::utFile,
       .addPrefix = true,
       .address = QStringLiteral("/tmp"),
       .file = {},
       .opened = "file:///tmp"},
      {.type = about::utFtp,
       .addPrefix = true,
       .address = QStringLiteral("h"),
       .file = {},
       .opened = "ftp://h"},
      {.type = about::utGopher,
       .addPrefix = true,
       .address = QStringLiteral("h"),
       .file = {},
       .opened = "gopher://h"},
      {.type = about::utHttp,
       .addPrefix = true,
       .address = QStringLiteral("h"),
       .file = QStringLiteral("page.html"),
       .opened = "http://h/page.html"},
      {.type = about::utHttps,
       .addPrefix = true,
       .address = QStringLiteral("h"),
       .file = {},
       .opened = "https://h"},
      {.type = about::utNews,
       .addPrefix = true,
       .address = QStringLiteral("h"),
       .file = {},
       .opened = "news:h"},
      {.type = about::utTelnet,
       .addPrefix = true,
       .address = QStringLiteral("h"),
       .file = {},
       .opened = "telnet:h"},
      {.type = about::utWais,
       .addPrefix = true,
       .address = QStringLiteral("h"),
       .file = {},
       .opened = "wais:h"},
      {.type = about::utHttp,
       .addPrefix = false,
       .address = QStringLiteral(" h "),
       .file = {},
       .opened = " h "},
      {.type = about::utHttp,
       .addPrefix = false,
       .address = QStringLiteral("h"),
       .file = QStringLiteral("f"),
       .opened = "h/f"},
      {.type = about::utHttps,
       .addPrefix = true,
       .address = QString::fromStdString(longAddress),
       .file = {},
       .opened = "https://" + longAddress},
  };
  m_link.SetCaption(QStringLiteral("Lien"));
  for (const AddressCase& link : cases) {
    SCOPED_TRACE(link.opened);
    m_link.SetURLType(link.type);
    m_link.SetURLTypeAdd(link.addPrefix);
    m_link.SetURLAdr(link.address);
    m_link.SetURLFile(link.file);
    // The shell keeps the addresses of earlier cases, so the count shows that this click opened
    // exactly one more.
    const std::size_t before = m_shell.OpenedAddresses().size();
    QTest::mouseClick(&m_link, Qt::LeftButton, {}, QPoint(2, 2));
    // Fatal on failure, so that the line below does not compare an older address or read an empty
    // list.
    ASSERT_EQ(m_shell.OpenedAddresses().size(), before + 1);
    EXPECT_EQ(m_shell.OpenedAddresses().back(), link.opened);
  }
}

TEST_F(Link, ClickRaisesOnClickBeforeOpeningAndOnlyOnClickWhenTheLinkIsOff) {
  m_link.SetURLAdr(QStringLiteral("vous@brenvald.test"));
  // Holds how many addresses had been opened at the moment of each signal. A 0 for the first click
  // shows that the signal came before the opening.
  std::vector<std::size_t> openedAtClick;
  QObject::connect(&m_link, &TASLink::OnClick, &m_link,
                   [&] { openedAtClick.push_back(m_shell.OpenedAddresses().size()); });
  QTest::mouseClick(&m_link, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(openedAtClick, std::vector<std::size_t>{0});
  EXPECT_EQ(m_shell.OpenedAddresses().size(), 1u);

  m_link.SetURLEnabled(false);
  QTest::mouseClick(&m_link, Qt::LeftButton, {}, QPoint(2, 2));
  // The 1 is the address opened by the first click; with the link off the signal still comes, but
  // the total stays at one.
  EXPECT_EQ(openedAtClick, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(m_shell.OpenedAddresses().size(), 1u);

  QTest::mouseClick(&m_link, Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_EQ(openedAtClick.size(), 2u) << "only the left button clicks";
}

TEST_F(Link, ReadsAsALinkToAScreenReader) {
  // A single ampersand marks the accelerator and is dropped from the name, while a double one is
  // read as one.
  m_link.SetCaption(QStringLiteral("&Site && blog"));
  m_link.SetURLType(about::utHttps);
  m_link.SetURLAdr(QStringLiteral("brenvald.test"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&m_link);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Link);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Site & blog"));
  EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("https://brenvald.test"));
  ASSERT_NE(accessible->actionInterface(), nullptr);
  // Activating the link through the accessibility interface must reach the shell with the same
  // address that the description announces.
  accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(m_shell.OpenedAddresses(), std::vector<std::string>{"https://brenvald.test"});
}

// A window with a button holding the focus, an edit, and a link whose accelerator names the edit.
class LinkAccelerator : public testing::Test {
 protected:
  LinkAccelerator() {
    m_window.resize(200, 100);
    m_button->move(0, 0);
    m_edit->move(0, 40);
    m_link.move(100, 40);
    m_link.SetCaption(QStringLiteral("&Nom"));
    m_link.SetFocusControl(m_edit);
    m_window.show();
    // A widget holds the keyboard focus only in the active window, so the tests wait for
    // activation before pressing keys.
    QApplication::setActiveWindow(&m_window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
  }

  // Presses the key with the focus on the button; true when the edit took the focus.
  bool PressMovesTheFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Takes the focus away from the edit first, so that a true result cannot be left over from an
    // earlier press.
    m_button->setFocus();
    QTest::keyClick(&m_window, key, modifiers);
    // The pointer is null once a test has deleted the edit.
    return m_edit != nullptr && m_edit->hasFocus();
  }

  // The window owns the button and the edit and deletes them with itself. The link is a member, so
  // it is declared after the window and destroyed first; otherwise the window would try to delete
  // it as a child.
  QWidget m_window;
  QPushButton* m_button = new QPushButton(QStringLiteral("Bouton"), &m_window);
  QPointer<QLineEdit> m_edit = new QLineEdit(&m_window);
  test_support::FakeShell m_shell;
  TASLink m_link{m_shell, &m_window};
};

TEST_F(LinkAccelerator, TheMarkedLetterInEitherCaseGivesTheFocusWithoutOpeningTheLink) {
  EXPECT_TRUE(PressMovesTheFocus(Qt::Key_N, Qt::AltModifier));
  // Shift stands for the capital letter, which must match the mark as well.
  EXPECT_TRUE(PressMovesTheFocus(Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier));
  EXPECT_TRUE(m_link.FocusControlFocused());
  EXPECT_FALSE(PressMovesTheFocus(Qt::Key_O, Qt::AltModifier));
  EXPECT_TRUE(m_shell.OpenedAddresses().empty());

  // From here each condition that silences the accelerator is set alone, and the label's own
  // settings are put back before the next, so each refusal has a single cause.
  m_link.SetShowAccelChar(false);
  EXPECT_FALSE(PressMovesTheFocus(Qt::Key_N, Qt::AltModifier));
  // The button took the focus back before this press, so the link must no longer report its
  // control as focused.
  EXPECT_FALSE(m_link.FocusControlFocused());
  m_link.SetShowAccelChar(true);
  m_link.setEnabled(false);
  EXPECT_FALSE(PressMovesTheFocus(Qt::Key_N, Qt::AltModifier));
  m_link.setEnabled(true);
  // Here the link is ready but its target cannot take the focus.
  m_edit->setEnabled(false);
  EXPECT_FALSE(PressMovesTheFocus(Qt::Key_N, Qt::AltModifier));
}

TEST_F(LinkAccelerator, ADestroyedFocusControlIsForgotten) {
  // The link must drop its own pointer when the edit goes; the key press that follows would
  // otherwise use a destroyed widget.
  delete m_edit;
  EXPECT_EQ(m_link.FocusControl(), nullptr);
  m_button->setFocus();
  QTest::keyClick(&m_window, Qt::Key_N, Qt::AltModifier);
  // With no target left, the accelerator leaves the focus where it was.
  EXPECT_TRUE(m_button->hasFocus());
}

}  // namespace
