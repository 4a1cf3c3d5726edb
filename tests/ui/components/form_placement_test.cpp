#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/IniFile.h"
#include "ui/components/FormPlacement.h"

namespace {

class FormPlacementTest : public testing::Test {
 protected:
  platform::TIniFile File() const { return platform::TIniFile(m_path); }

  // A form whose placement lives in the test's options file.
  struct PlacedForm {
    explicit PlacedForm(const FormPlacementTest& test) : placement(form, &form) {
      placement.SetIniFile([&test] { return test.File(); });
      placement.SetActive(true);
    }
    QWidget form;
    ui::FormPlacement placement;
  };

  std::string Read(const std::string& key) const { return File().ReadString("Interface", key, ""); }

  QTemporaryDir m_folder;
  std::string m_path = m_folder.filePath("Vignetrix.cfg").toStdString();
};

TEST_F(FormPlacementTest, NormalWindowComesBackWhereItWas) {
  {
    PlacedForm first(*this);
    first.form.setGeometry(60, 40, 420, 300);
    first.form.show();
    first.placement.SaveFormPlacement();
  }
  EXPECT_EQ(Read("NormPos"), "60,40,480,340");
  EXPECT_EQ(Read("ShowCmd"), "1");
  EXPECT_EQ(Read("FormVersion"), "0");
  EXPECT_EQ(Read("Flags"), "0");
  EXPECT_EQ(Read("PixelsPerInch"), "96");
  EXPECT_EQ(Read("MinMaxPos"), "-1,-1,-1,-1");

  PlacedForm second(*this);
  second.form.show();
  EXPECT_EQ(second.form.geometry(), QRect(60, 40, 420, 300));
  EXPECT_FALSE(second.form.isMaximized());
}

TEST_F(FormPlacementTest, MaximisedWindowComesBackMaximisedOverItsNormalRectangle) {
  {
    PlacedForm first(*this);
    first.form.setGeometry(70, 50, 300, 200);
    first.form.show();
    first.form.showMaximized();
    QApplication::processEvents();
    first.placement.SaveFormPlacement();
  }
  EXPECT_EQ(Read("ShowCmd"), "3");
  EXPECT_EQ(Read("NormPos"), "70,50,370,250");

  PlacedForm second(*this);
  second.form.show();
  QApplication::processEvents();
  EXPECT_TRUE(second.form.isMaximized());
  second.form.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(second.form.geometry(), QRect(70, 50, 300, 200));
}

TEST_F(FormPlacementTest, RectangleOffEveryScreenComesBackOnThePrimaryScreen) {
  platform::TIniFile file = File();
  file.WriteString("Interface", "NormPos", "5000,4000,5400,4300");
  file.WriteInteger("Interface", "ShowCmd", 1);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

  PlacedForm form(*this);
  form.form.show();
  EXPECT_EQ(form.form.size(), QSize(400, 300));
  EXPECT_TRUE(area.contains(form.form.geometry())) << area.width() << "x" << area.height();
  EXPECT_EQ(form.form.geometry().center(), area.center());
}

// Whatever a damaged or hand-edited file holds, the window opens where its title bar can be
// grabbed.
TEST_F(FormPlacementTest, AbsurdRectanglesComeBackOnThePrimaryScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const char* const stored[] = {
      "-2147483648,-2147483648,2147483647,2147483647",
      "-2147483648,0,-2147483000,300",
      "-5000,-5000,5000,5000",
      "0,-2000000000,400,2000000000",
  };
  for (const char* rectangle : stored) {
    platform::TIniFile file = File();
    file.WriteString("Interface", "NormPos", rectangle);
    file.WriteInteger("Interface", "ShowCmd", 1);
    PlacedForm form(*this);
    form.form.show();
    const QRect placed = form.form.geometry();
    EXPECT_TRUE(area.contains(placed.topLeft()) && placed.width() <= area.width() &&
                placed.height() <= area.height())
        << rectangle << " gave " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
        << placed.height();
  }
}

TEST_F(FormPlacementTest, PartlyVisibleRectangleStaysWhereItIs) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect straddling(area.right() - 100, area.top() + 10, 400, 300);
  EXPECT_EQ(ui::FormPlacement::OnSomeScreen(straddling), straddling);
  const QRect barelyVisible(area.right() - 5, area.top() + 10, 400, 300);
  EXPECT_NE(ui::FormPlacement::OnSomeScreen(barelyVisible), barelyVisible);
}

TEST_F(FormPlacementTest, NothingHappensWhileInactiveOrWithNothingUsableStored) {
  {
    PlacedForm inactive(*this);
    inactive.placement.SetActive(false);
    inactive.form.setGeometry(10, 20, 300, 200);
    inactive.placement.SaveFormPlacement();
  }
  EXPECT_FALSE(File().FileExists());

  const char* const unusable[] = {"", "1,2,3", "10,10,5,5", "a,b,c,d", "1,2,3,4,5"};
  for (const char* stored : unusable) {
    platform::TIniFile file = File();
    file.WriteString("Interface", "NormPos", stored);
    PlacedForm form(*this);
    form.form.setGeometry(33, 44, 320, 240);
    form.form.show();
    EXPECT_EQ(form.form.geometry(), QRect(33, 44, 320, 240)) << stored;
  }
}

TEST_F(FormPlacementTest, FailedWriteRaisesTheFileError) {
  PlacedForm form(*this);
  form.placement.SetIniFile([] { return platform::TIniFile("", "C:\\PROGRAMME\\Vignetrix.cfg"); });
  EXPECT_THROW(form.placement.SaveFormPlacement(), platform::IniWriteError);
}

}  // namespace
