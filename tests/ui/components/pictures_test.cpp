/*
 * Checks that the menu images and the program icon are built into the program's resources and load
 * at their expected sizes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "ui/components/Pictures.h"

namespace {

TEST(Pictures, EightMenuImagesOfSixteenPixels) {
  for (int index = 0; index < 8; ++index) {
    const QImage image(QStringLiteral(":/vignetrix/menu/%1.png").arg(index));
    // Stops at the first image that fails to load, naming its index from 0 to 7.
    ASSERT_FALSE(image.isNull()) << index;
    EXPECT_EQ(image.size(), QSize(16, 16)) << index;
    EXPECT_FALSE(ui::MenuImage(index).isNull());
  }
}

TEST(Pictures, ProgramIconHasItsSmallSizesDrawn) {
  const QIcon icon = ui::ProgramIcon();
  for (int side : {16, 32, 48, 256}) {
    EXPECT_EQ(icon.pixmap(side, side).size(), QSize(side, side)) << side;
  }
  EXPECT_TRUE(QFile::exists(":/vignetrix/MAINICON.png"));
  EXPECT_TRUE(QFile::exists(":/vignetrix/CURSOR1.ani"));
}

}  // namespace
