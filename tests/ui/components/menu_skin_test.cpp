/*
 * Checks a skin that restyles a window's menu bar and its menus while leaving the other widgets
 * alone. The fixture builds a real window with one menu, whose entries cover the plain, checkable
 * and disabled kinds, and a button as the control that must not change. The tests read styles and
 * fonts from the widgets, or render the menu to an image and sample single pixels.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ui/components/MenuSkin.h"

namespace {

class MenuSkinTest : public testing::Test {
 protected:
  // The skin gets the menu bar before any menu exists, so it must also reach menus added later.
  MenuSkinTest() : skin(*window.menuBar(), &window) {
    file = window.menuBar()->addMenu("&Fichier");
    newList = file->addAction("Nouveau");
    file->addSeparator();
    removable = file->addAction("Afficher les unités amovibles");
    removable->setCheckable(true);
    removable->setChecked(true);
    filters = file->addAction("Intégrer les filtres externes");
    filters->setEnabled(false);
    button = new QPushButton("Bouton", &window);
    window.setCentralWidget(button);
  }

  // Renders the menu without popping it up. Polishing comes first so that the size hint already
  // reflects the current style and font.
  QImage Rendered(QMenu& menu) {
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    return menu.grab().toImage();
  }

  QMainWindow window;
  // Declared after the window because its construction uses the window's menu bar; it is also
  // destroyed before the window.
  ui::MenuSkin skin;
  QMenu* file = nullptr;
  QAction* newList = nullptr;
  QAction* removable = nullptr;
  QAction* filters = nullptr;
  QPushButton* button = nullptr;
};

TEST_F(MenuSkinTest, StartsInactiveWithItsInitialSettings) {
  EXPECT_FALSE(skin.Active());
  EXPECT_EQ(skin.FontName(), "Tahoma");
  EXPECT_EQ(skin.FontSize(), 8);
  EXPECT_EQ(skin.IconWidth(), 24);
  EXPECT_TRUE(skin.DrawSelect());
  EXPECT_TRUE(skin.DrawMenuBar());
  EXPECT_TRUE(skin.UseSystemColors());
  EXPECT_FALSE(skin.Gradient());
  EXPECT_FALSE(skin.FlatMenu());
  EXPECT_FALSE(skin.UseDimColor());
  EXPECT_EQ(skin.DimLevel(), 30);
  EXPECT_EQ(skin.GrayLevel(), 10);
  const QPalette palette = QApplication::palette("QMenu");
  EXPECT_EQ(skin.Color(), palette.color(QPalette::Button));
  EXPECT_EQ(skin.SelectColor(), palette.color(QPalette::Highlight));
  EXPECT_EQ(window.menuBar()->style(), QApplication::style());
  EXPECT_EQ(file->style(), QApplication::style());
}

TEST_F(MenuSkinTest, ChangesTheLookOfTheMenuBarAndItsMenusOnly) {
  const QFont buttonFont = button->font();
  skin.SetActive(true);
  // Added while the skin is active, this menu must take the look without a new SetActive call.
  QMenu* later = window.menuBar()->addMenu("&Edition");
  for (QWidget* skinned : std::initializer_list<QWidget*>{window.menuBar(), file, later}) {
    EXPECT_NE(skinned->style(), QApplication::style());
    EXPECT_EQ(skinned->font().family(), "Tahoma");
    EXPECT_EQ(skinned->font().pointSize(), 8);
  }
  EXPECT_EQ(button->style(), QApplication::style());
  EXPECT_EQ(window.style(), QApplication::style());
  EXPECT_EQ(button->font(), buttonFont);

  skin.SetFontName("Verdana");
  EXPECT_EQ(file->font().family(), "Verdana");

  skin.SetActive(false);
  EXPECT_EQ(window.menuBar()->style(), QApplication::style());
  EXPECT_EQ(file->style(), QApplication::style());
  EXPECT_NE(file->font().family(), "Verdana");
}

TEST_F(MenuSkinTest, DrawsTheIconColumnSelectionAndBackgroundInItsColours) {
  skin.SetIconBackColor(QColor(200, 0, 0));
  skin.SetColor(QColor(0, 200, 0));
  skin.SetSelectBorderColor(QColor(0, 0, 200));
  skin.SetActive(true);
  file->setActiveAction(newList);
  const QImage image = Rendered(*file);
  const QRect item = file->actionGeometry(newList);
  // The disabled entry is not the active one, so its row shows the bare icon column and
  // background.
  const QRect plain = file->actionGeometry(filters);
  EXPECT_EQ(image.pixelColor(4, plain.center().y()), QColor(200, 0, 0));
  EXPECT_EQ(image.pixelColor(plain.right() - 4, plain.center().y()), QColor(0, 200, 0));
  EXPECT_EQ(image.pixelColor(item.center().x(), item.top()), QColor(0, 0, 200));
  EXPECT_NE(image.pixelColor(item.right() - 4, item.center().y()), QColor(0, 200, 0));

  skin.SetIconWidth(40);
  const QImage wider = Rendered(*file);
  // x = 34 lies outside the initial 24-pixel column but inside one of 40, so the new width must
  // have taken effect on an already active skin.
  EXPECT_EQ(wider.pixelColor(34, file->actionGeometry(filters).center().y()), QColor(200, 0, 0));
}

}  // namespace
