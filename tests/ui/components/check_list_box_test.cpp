#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "tests/support/ResultListTexts.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/ResultListModel.h"

namespace {

class CheckListBoxTest : public testing::Test {
 protected:
  CheckListBoxTest() : results(nullptr), list(nullptr) {
    list.setModel(&results);
    list.resize(400, 200);
    list.show();
  }

  // Three entries: enabled checked, enabled unchecked, disabled checked.
  void AddMixedEntries() {
    results.Append("C:\\A\\Thumbs.db", true);
    results.Append("C:\\B\\Thumbs.db", false);
    results.Append("C:\\C\\Thumbs.db", true);
    results.Disable(2);
  }

  void Click(int row) {
    const QPoint box = list.CheckBoxRect(row).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, box, list.viewport()->mapToGlobal(box), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(list.viewport(), &event);
    }
  }

  void PressSpaceOn(int row) {
    list.setCurrentIndex(list.model()->index(row, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&list, &press);
  }

  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (std::size_t index = 0; index < results.Count(); ++index) {
      marks.push_back(results.Checked(index));
    }
    return marks;
  }

  ui::ResultListModel results;
  ui::CheckListBox list;
};

TEST_F(CheckListBoxTest, KeepsEntriesInOrderWithTheirMarks) {
  results.Append("C:\\DOSSIER\\Thumbs.db", true);
  results.Append("", false);
  results.Append("D:\\ÉTÉ\\ehthumbs.db", true);
  EXPECT_EQ(test_support::EntryTexts(results),
            (std::vector<std::string>{"C:\\DOSSIER\\Thumbs.db", "", "D:\\ÉTÉ\\ehthumbs.db"}));
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(results.Enabled(1));
  EXPECT_EQ(list.model()->data(list.model()->index(2, 0)).toString(), "D:\\ÉTÉ\\ehthumbs.db");
}

// Identities are stored compactly, the volume as an index into the list's own table of devices:
// each comes back whole, across volumes, bases and a list cleared and filled anew.
TEST_F(CheckListBoxTest, KeepsEachEntrysIdentityWhole) {
  using Basis = platform::FileIdentity::Basis;
  const std::vector<platform::FileIdentity> identities = {
      {Basis::BirthTime, 2049, 131, 0, 1700000000, 250},
      {Basis::SizeAndModificationTime, 0xFFFF'FFFF'0000'0001, 1ull << 40, 4096, -5, 999999999},
      {},
      {Basis::BirthTime, 2049, 132, 0, 1700000001, 0},
      {Basis::BirthTime, 64768, 7, 0, 1, 2},
  };
  for (int fill = 0; fill < 2; ++fill) {
    results.Clear();
    for (const platform::FileIdentity& identity : identities) {
      results.Append("C:\\Thumbs.db", true, identity);
    }
    for (std::size_t index = 0; index < identities.size(); ++index) {
      const platform::FileIdentity stored = results.Identity(index);
      const platform::FileIdentity& given = identities[index];
      EXPECT_EQ(std::tie(stored.basis, stored.device, stored.inode, stored.size, stored.seconds,
                         stored.nanoseconds),
                std::tie(given.basis, given.device, given.inode, given.size, given.seconds,
                         given.nanoseconds))
          << "entry " << index << ", fill " << fill;
    }
  }
  EXPECT_THROW(results.Identity(identities.size()), std::out_of_range);
}

TEST_F(CheckListBoxTest, IndexesPastTheEndThrow) {
  AddMixedEntries();
  EXPECT_THROW(results.Text(3), std::out_of_range);
  EXPECT_THROW(results.Checked(3), std::out_of_range);
  EXPECT_THROW(results.Enabled(3), std::out_of_range);
  EXPECT_THROW(results.SetChecked(3, true), std::out_of_range);
  EXPECT_THROW(results.Disable(3), std::out_of_range);
}

TEST_F(CheckListBoxTest, ClearEmptiesTheListAndChangesTheGeneration) {
  AddMixedEntries();
  const std::uint64_t before = results.Generation();
  results.SetChecked(0, false);
  EXPECT_EQ(results.Generation(), before);
  results.Clear();
  EXPECT_EQ(results.Count(), 0u);
  EXPECT_EQ(list.model()->rowCount(), 0);
  EXPECT_NE(results.Generation(), before);
  results.Append("C:\\Z", true);
  EXPECT_EQ(results.Text(0), "C:\\Z");
  EXPECT_TRUE(results.Enabled(0));
}

TEST_F(CheckListBoxTest, SuspendedEntriesReachTheViewWhenTheLastSuspensionEnds) {
  std::vector<std::pair<int, int>> inserted;
  QObject::connect(
      list.model(), &QAbstractItemModel::rowsInserted, &list,
      [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
  results.SuspendPainting();
  results.SuspendPainting();
  for (int entry = 0; entry < 20; ++entry) {
    results.Append("C:\\F" + std::to_string(entry), true);
  }
  results.ResumePainting();
  EXPECT_EQ(results.Count(), 20u);
  EXPECT_EQ(results.Text(19), "C:\\F19");
  EXPECT_EQ(list.model()->rowCount(), 0);
  results.ResumePainting();
  EXPECT_EQ(list.model()->rowCount(), 20);
  EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 19}}));
  results.ResumePainting();
  results.Append("C:\\G", true);
  EXPECT_EQ(list.model()->rowCount(), 21);
}

TEST_F(CheckListBoxTest, BulkOperationsLeaveDisabledEntriesAlone) {
  AddMixedEntries();
  results.Append("C:\\D\\Thumbs.db", false);
  results.Disable(3);
  EXPECT_EQ(results.CountEnabled(), 2);
  EXPECT_TRUE(results.HasEnabledChecked());
  EXPECT_TRUE(results.HasEnabledUnchecked());

  results.CheckAllEnabled();
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true, false}));
  EXPECT_FALSE(results.HasEnabledUnchecked());

  results.InvertAllEnabled();
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true, false}));
  EXPECT_FALSE(results.HasEnabledChecked());
  EXPECT_TRUE(results.HasEnabledUnchecked());
  EXPECT_EQ(results.CountEnabled(), 2);
}

TEST_F(CheckListBoxTest, ClickOnTheBoxAndSpaceToggleOnlyEnabledEntries) {
  AddMixedEntries();
  Click(0);
  Click(1);
  Click(2);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, true}));
  PressSpaceOn(0);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
  results.SetChecked(2, false);
  Click(2);
  EXPECT_FALSE(results.Checked(2));
}

TEST_F(CheckListBoxTest, SpaceNeverReachesADisabledEntry) {
  AddMixedEntries();
  PressSpaceOn(1);
  EXPECT_TRUE(results.Checked(1));
  // A disabled entry becomes the current one as any other does; Space leaves its mark alone.
  PressSpaceOn(2);
  EXPECT_EQ(list.currentIndex().row(), 2);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
}

TEST_F(CheckListBoxTest, ModelRefusesCheckChangesOfDisabledEntries) {
  AddMixedEntries();
  EXPECT_FALSE(list.model()->setData(list.model()->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_TRUE(results.Checked(2));
  EXPECT_TRUE(list.model()->setData(list.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(results.Checked(1));
}

TEST_F(CheckListBoxTest, ItemsAreThirteenPixelsHighAtNinetySixDpi) {
  AddMixedEntries();
  ASSERT_EQ(list.logicalDpiY(), 96);
  EXPECT_EQ(list.visualRect(list.model()->index(0, 0)).height(), 13);
  EXPECT_EQ(list.visualRect(list.model()->index(1, 0)).top(), 13);
}

// The darkest pixel of a row's text area: black text for an enabled entry, grey for a
// disabled one.
int DarkestGrey(const QImage& image, const QRect& row, int textLeft) {
  int darkest = 255;
  for (int y = row.top(); y <= row.bottom(); ++y) {
    for (int x = textLeft; x < std::min(row.right(), textLeft + 80); ++x) {
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
  }
  return darkest;
}

TEST_F(CheckListBoxTest, DisabledEntriesAreDrawnGreyed) {
  results.Append("C:\\AAAA\\Thumbs.db", true);
  results.Append("C:\\AAAA\\Thumbs.db", true);
  results.Disable(1);
  list.clearSelection();
  list.setCurrentIndex({});
  QApplication::processEvents();
  const QImage image = list.viewport()->grab().toImage();
  const int textLeft = list.CheckBoxRect(0).right() + 4;
  const int enabledText = DarkestGrey(image, list.visualRect(list.model()->index(0, 0)), textLeft);
  const int disabledText = DarkestGrey(image, list.visualRect(list.model()->index(1, 0)), textLeft);
  EXPECT_LT(enabledText, 80);
  EXPECT_GT(disabledText, enabledText + 40);
  EXPECT_LT(disabledText, 230);
}

TEST_F(CheckListBoxTest, EntriesExposeTextAndCheckStateToAccessibility) {
  AddMixedEntries();
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->tableInterface(), nullptr);
  struct Expected {
    QString text;
    bool checked;
    bool disabled;
  };
  const Expected expected[] = {
      {.text = "C:\\A\\Thumbs.db", .checked = true, .disabled = false},
      {.text = "C:\\B\\Thumbs.db", .checked = false, .disabled = false},
      {.text = "C:\\C\\Thumbs.db", .checked = true, .disabled = true},
  };
  for (int row = 0; row < 3; ++row) {
    QAccessibleInterface* entry = view->tableInterface()->cellAt(row, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(QAccessible::Name), expected[row].text);
    EXPECT_TRUE(entry->state().checkable);
    EXPECT_EQ(bool(entry->state().checked), expected[row].checked) << row;
    EXPECT_EQ(bool(entry->state().disabled), expected[row].disabled) << row;
  }
}

}  // namespace
