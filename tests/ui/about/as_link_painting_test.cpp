/*
 * Checks what the link label paints by looking for exact colours in its image. The fixture gives
 * the caption, its shadow, the highlight and the disabled text a colour each; a test then changes
 * settings, renders the label over white and takes the bounds of one colour. Offsets are measured
 * from a reference drawing of the same caption, so they do not depend on the shapes of the glyphs.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include "tests/support/FakeShell.h"
#include "tests/ui/about/LinkRendering.h"
#include "ui/about/ASLink.h"

namespace {

using about::TASLink;
using test_support::BoundsOf;
using test_support::RenderOnWhite;

// These must differ from each other and from the white ground, since BoundsOf tells caption from
// shadow by colour alone.
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Grey(128, 128, 128);

class LinkPainting : public testing::Test {
 protected:
  LinkPainting() {
    m_link.setFont(test_support::CrispFont(12));
    QPalette palette = m_link.palette();
    palette.setColor(QPalette::Light, Green);
    // Set for the disabled group alone, so an enabled label never shows grey.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Grey);
    m_link.setPalette(palette);
    m_link.SetFontColor(Black);
    m_link.SetShadowColor(about::TColor(Red));
    // Comes before the size and the caption; otherwise the label would fit itself to the text and
    // lose its 60 by 30 pixels.
    m_link.SetAutoSize(false);
    m_link.setGeometry(0, 0, 60, 30);
    m_link.SetCaption(QStringLiteral("Hg"));
  }

  // Where the caption lies with no shadow: the reference every offset is measured from.
  QRect PlainCaption() {
    // Kept and put back below, so measuring the reference leaves the label as the test had set it.
    const std::uint8_t size = m_link.ShadowSize();
    m_link.SetShadowSize(0);
    const QRect bounds = BoundsOf(RenderOnWhite(m_link), Black);
    m_link.SetShadowSize(size);
    return bounds;
  }

  // The link is declared last because it is built with the other two, and it is destroyed before
  // them.
  QWidget m_parent;
  test_support::FakeShell m_shell;
  TASLink m_link{m_shell, &m_parent};
};

// Both offsets count from PlainCaption. A shadow on the left or top pushes the caption right or
// down by its size, while one on the right or bottom moves itself instead. With spLeftBottom and
// size 2 the caption moves to (2, 0) and the shadow to (0, 2).
struct ShadowCase {
  about::TShadowPosition position;
  std::uint8_t size;
  QPoint captionOffset;
  QPoint shadowOffset;
};

TEST_F(LinkPainting, ShadowLiesOnTheNamedSideAtItsSizeInItsColour) {
  const ShadowCase cases[] = {
      {.position = about::spLeftTop, .size = 1, .captionOffset = {1, 1}, .shadowOffset = {0, 0}},
      {.position = about::spLeftTop, .size = 3, .captionOffset = {3, 3}, .shadowOffset = {0, 0}},
      {.position = about::spLeftBottom, .size = 2, .captionOffset = {2, 0}, .shadowOffset = {0, 2}},
      {.position = about::spRightBottom,
       .size = 1,
       .captionOffset = {0, 0},
       .shadowOffset = {1, 1}},
      {.position = about::spRightBottom,
       .size = 2,
       .captionOffset = {0, 0},
       .shadowOffset = {2, 2}},
      {.position = about::spRightTop, .size = 3, .captionOffset = {0, 3}, .shadowOffset = {3, 0}},
  };
  const QRect plain = PlainCaption();
  ASSERT_FALSE(plain.isEmpty());
  for (const ShadowCase& shadow : cases) {
    SCOPED_TRACE(testing::Message()
                 << "position " << shadow.position << ", size " << int(shadow.size));
    m_link.SetShadowPos(shadow.position);
    m_link.SetShadowSize(shadow.size);
    const QImage image = RenderOnWhite(m_link);
    const QRect caption = plain.translated(shadow.captionOffset);
    EXPECT_EQ(BoundsOf(image, Black), caption);
    const QRect shadowShown = BoundsOf(image, Red);
    EXPECT_FALSE(shadowShown.isEmpty());
    // The caption covers part of the shadow, so the red bounds can be smaller than the whole
    // shadow. Joining both sides with the caption compares only how far the shadow reaches past
    // it: for a 13 by 11 caption and an offset of (2, 2), both unions are 15 by 13.
    EXPECT_EQ(shadowShown | caption, caption | plain.translated(shadow.shadowOffset));
  }
}

TEST_F(LinkPainting, NoShadowWhenItsSizeIsZero) {
  m_link.SetShadowSize(0);
  const QImage image = RenderOnWhite(m_link);
  EXPECT_FALSE(BoundsOf(image, Black).isEmpty());
  EXPECT_TRUE(BoundsOf(image, Red).isEmpty());
}

struct DisabledCase {
  std::uint8_t size;
  about::TShadowPosition position;
  QPoint captionOffset;
  QPoint shadowOffset;
};

TEST_F(LinkPainting, DisabledLabelIsGreyWithAHighlightShadow) {
  const DisabledCase cases[] = {
      // With no shadow of its own, a disabled label still gets one pixel to the right and below.
      {0, about::spLeftTop, {0, 0}, {1, 1}},
      {2, about::spRightTop, {0, 2}, {2, 0}},
  };
  // Measured before the label is disabled, because PlainCaption looks for black and a disabled
  // caption is grey.
  const QRect plain = PlainCaption();
  m_link.setEnabled(false);
  for (const DisabledCase& disabled : cases) {
    SCOPED_TRACE(testing::Message() << "size " << int(disabled.size));
    m_link.SetShadowPos(disabled.position);
    m_link.SetShadowSize(disabled.size);
    const QImage image = RenderOnWhite(m_link);
    const QRect caption = plain.translated(disabled.captionOffset);
    EXPECT_EQ(BoundsOf(image, Grey), caption);
    EXPECT_EQ(BoundsOf(image, Green) | caption, caption | plain.translated(disabled.shadowOffset));
    EXPECT_TRUE(BoundsOf(image, Black).isEmpty());
    EXPECT_TRUE(BoundsOf(image, Red).isEmpty());
  }
}

TEST_F(LinkPainting, FillsItsColourOnlyWhenNotTransparent) {
  m_link.SetColor(QColor(0, 0, 128));
  // The corner pixel lies outside the letters. While the label is transparent its colour is stored
  // but not painted, so the parent's white shows.
  EXPECT_EQ(RenderOnWhite(m_link).pixelColor(0, 0), QColor(Qt::white));
  m_link.SetTransparent(false);
  EXPECT_EQ(RenderOnWhite(m_link).pixelColor(0, 0), QColor(0, 0, 128));
}

TEST_F(LinkPainting, AcceleratorIsUnderlinedAndDoubleAmpersandShowsOne) {
  m_link.SetShadowSize(0);
  m_link.SetCaption(QStringLiteral("H"));
  const QRect letter = BoundsOf(RenderOnWhite(m_link), Black);
  m_link.SetCaption(QStringLiteral("Hx"));
  const QImage plain = RenderOnWhite(m_link);
  m_link.SetCaption(QStringLiteral("&Hx"));
  const QImage marked = RenderOnWhite(m_link);

  QRect underline;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixelColor(x, y) != marked.pixelColor(x, y)) {
        // The mark may only add black pixels. If it also shifted a letter, some pixels would turn
        // from black to white and fail here.
        EXPECT_EQ(marked.pixelColor(x, y), Black) << x << "," << y;
        underline |= QRect(x, y, 1, 1);
      }
    }
  }
  ASSERT_FALSE(underline.isEmpty());
  EXPECT_GT(underline.top(), letter.bottom());
  // The underline may reach one pixel past the ink of the letter on each side.
  EXPECT_GE(underline.left(), letter.left() - 1);
  EXPECT_LE(underline.right(), letter.right() + 1);

  m_link.SetShowAccelChar(false);
  EXPECT_GT(BoundsOf(RenderOnWhite(m_link), Black).width(), BoundsOf(plain, Black).width())
      << "without accelerators the ampersand is shown";
  m_link.SetCaption(QStringLiteral("A&b"));
  const QImage literal = RenderOnWhite(m_link);
  m_link.SetShowAccelChar(true);
  m_link.SetCaption(QStringLiteral("A&&b"));
  // The same text written in two ways must give the same image, pixel for pixel.
  EXPECT_EQ(RenderOnWhite(m_link), literal);
}

struct LayoutCase {
  about::TTextLayout layout;
  int height;
  QPoint offset;  // from where the caption sits at the top of a label of any height
};

TEST_F(LinkPainting, LayoutMovesTheTextByTheRoomLeftTruncatedInTheMiddle) {
  // Lower-case letters leave room above them, so a text moved up stays in sight.
  m_link.SetCaption(QStringLiteral("xo"));
  // A shadow on this side leaves the caption in place, so its size can pad the measured height
  // without moving the black pixels.
  m_link.SetShadowPos(about::spRightBottom);
  const int textHeight = QFontMetrics(m_link.font()).height();
  // Keeps the difference taken below at one or more; a negative one would wrap round in the
  // unsigned size.
  ASSERT_LT(textHeight, 15);
  // The measured extent is the text height plus the shadow: 15 pixels here.
  m_link.SetShadowSize(static_cast<std::uint8_t>(15 - textHeight));
  // The vertical offset is the height less 15, halved for the centre with the fraction dropped
  // towards zero: 20 gives 5 / 2 = 2, 21 gives 6 / 2 = 3, and 10 gives -5 / 2 = -2, not -3. The
  // bottom takes the whole difference, 5.
  const LayoutCase cases[] = {
      {about::tlTop, 20, {0, 0}},
      // Below the top, the text is placed across the whole width, without the one-pixel margin.
      {about::tlCenter, 20, {-1, 2}},
      {about::tlCenter, 21, {-1, 3}},
      {about::tlBottom, 20, {-1, 5}},
      {about::tlCenter, 10, {-1, -2}},
  };
  m_link.resize(60, 20);
  const QRect top = BoundsOf(RenderOnWhite(m_link), Black);
  for (const LayoutCase& layout : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << layout.layout << ", height " << layout.height);
    m_link.SetLayout(layout.layout);
    m_link.resize(60, layout.height);
    EXPECT_EQ(BoundsOf(RenderOnWhite(m_link), Black).topLeft(), top.topLeft() + layout.offset);
  }
}

TEST_F(LinkPainting, AlignmentPlacesTheTextInTheWidth) {
  m_link.SetShadowSize(0);
  m_link.resize(100, 20);
  const QRect left = BoundsOf(RenderOnWhite(m_link), Black);
  m_link.SetAlignment(about::taRightJustify);
  const QRect right = BoundsOf(RenderOnWhite(m_link), Black);
  m_link.SetAlignment(about::taCenter);
  const QRect centre = BoundsOf(RenderOnWhite(m_link), Black);
  EXPECT_EQ(right.top(), left.top());
  EXPECT_GT(centre.left(), left.left());
  EXPECT_GT(right.left(), centre.left());
  // The last column of a label 100 wide is 99, and one pixel of margin leaves 98. The lower bound
  // allows for a glyph whose ink ends short of its advance.
  EXPECT_LE(right.right(), 98);
  EXPECT_GE(right.right(), 96);
}

TEST_F(LinkPainting, TabsAreExpandedAndWordsWrapWithinTheWidth) {
  m_link.SetShadowSize(0);
  m_link.resize(200, 60);
  m_link.SetCaption(QStringLiteral("H H"));
  const QRect spaced = BoundsOf(RenderOnWhite(m_link), Black);
  m_link.SetCaption(QStringLiteral("H\tH"));
  const QRect tabbed = BoundsOf(RenderOnWhite(m_link), Black);
  EXPECT_GT(tabbed.width(), spaced.width());
  EXPECT_EQ(tabbed.height(), spaced.height());

  m_link.SetCaption(QStringLiteral("Hg Hg"));
  // The right edge is an index, so the text needs one pixel more than it; this width is three
  // pixels short and the second word no longer fits.
  m_link.resize(BoundsOf(RenderOnWhite(m_link), Black).right() - 2, 60);
  // Measured again at the narrow width, so that wrapping is the only difference between the two
  // drawings.
  const QRect oneLine = BoundsOf(RenderOnWhite(m_link), Black);
  m_link.SetWordWrap(true);
  const QRect wrapped = BoundsOf(RenderOnWhite(m_link), Black);
  EXPECT_GT(wrapped.height(), oneLine.height());
  EXPECT_LT(wrapped.width(), oneLine.width());
}

}  // namespace
