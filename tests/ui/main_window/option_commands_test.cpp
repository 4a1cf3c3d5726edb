/*
 * Checks how the option menu items and the stored options file shape the main window: which drives
 * the tree offers, what is greyed, when the network question appears and how odd stored values are
 * taken. A MainFormMachine supplies the file system, registry, message boxes and options file. A
 * test that needs stored options writes them before it creates the window, then triggers menu
 * items and compares the widgets with the machine's options. Where a loop needs untouched defaults
 * on each pass, it builds a machine of its own.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTest>
#include <string>

#include "core/ScrambledString.h"
#include "core/StoredStrings.h"
#include "tests/support/MainFormMachine.h"

namespace {

using dirtree::TDriveTypes;
using test_support::MainFormMachine;
using Kind = test_support::ScriptedMessageBoxes::Kind;

class OptionCommandsTest : public testing::Test {
 protected:
  OptionCommandsTest() { m_machine.tree.fileSystem.AddFolder("C:\\DATA"); }

  // Call this before the window is created. A failed ASSERT_TRUE returns from this helper only, so
  // the calling test would go on without its options. The file is flushed and closed when the
  // QFile goes out of scope.
  void WriteOptions(const QByteArray& text) {
    QFile file(m_machine.OptionsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // Events are processed once after show() so that pending show and layout work is done before a
  // test looks at the widgets.
  std::unique_ptr<ui::TMainForm> ShownWindow() {
    auto window = m_machine.CreateWindow();
    window->show();
    QApplication::processEvents();
    return window;
  }

  // Stores the value 1 under the local machine root, which the network tests need as the ground
  // for the offer.
  void TurnUacOn() {
    m_machine.registry.SetValue(platform::RegistryRoot::LocalMachine,
                                core::Unscramble(core::PolicyKeyPath),
                                core::Unscramble(core::UacSwitchName), 1);
  }

  MainFormMachine m_machine;
};

TEST_F(OptionCommandsTest, TheFolderIsSelectedBeforeRemovableDrivesAreShown) {
  m_machine.tree.fileSystem.AddDrive('E', platform::DriveRemovable, "USB");
  m_machine.tree.fileSystem.AddFolder("E:\\PHOTOS");
  WriteOptions("[OPTIONS]\nFolderName=E:\\PHOTOS\\\nRemovableDisk=1\n");

  auto window = ShownWindow();

  EXPECT_EQ(window->DirTree->GetSelectedPath(), "C:\\");
  EXPECT_TRUE(window->mnRemove->isChecked());
  EXPECT_NE(window->DirTree->FindNode("E:\\"), nullptr);
}

TEST_F(OptionCommandsTest, DriveItemsAddAndRemoveOnlyTheirOwnKind) {
  auto window = ShownWindow();
  const TDriveTypes initial{dirtree::drtUnknown, dirtree::drtFixed, dirtree::drtRamDisk};
  ASSERT_EQ(window->DirTree->DriveTypes(), initial);
  struct Case {
    QAction* item;
    dirtree::TDriveType kind;
    bool* option;
  };
  // The option pointers lead into the machine's live options, so reading through them after a
  // trigger shows what the menu item has just stored.
  const Case cases[] = {
      {window->mnRemove, dirtree::drtRemovable, &m_machine.options.RemovableDisk},
      {window->mnHDNetwork, dirtree::drtRemote, &m_machine.options.NetworkDisk},
  };
  for (const Case& test : cases) {
    test.item->trigger();
    // Comparing the whole set, and not just the one kind, also catches an item that drops or adds
    // another kind.
    EXPECT_EQ(window->DirTree->DriveTypes(), initial.With(test.kind));
    EXPECT_TRUE(*test.option);
    test.item->trigger();
    EXPECT_EQ(window->DirTree->DriveTypes(), initial);
    EXPECT_FALSE(*test.option);
  }
}

TEST_F(OptionCommandsTest, AllDrivesGreysTheTreeAndAllFiltersTheSelector) {
  QFile filters(m_machine.ProgramFolder() + "/Vignetrix.ini");
  ASSERT_TRUE(filters.open(QIODevice::WriteOnly));
  // This single line gives the selector a second entry beside the built-in one. Searching all
  // filters is offered only with more than one entry, as the end of the test shows.
  filters.write("[Filtres]\nImages=*.jpg\n");
  filters.close();
  WriteOptions("[OPTIONS]\nFilters=1\n");
  auto window = ShownWindow();
  ASSERT_TRUE(window->mnAllFilter->isEnabled());

  window->mnAllDrive->trigger();
  EXPECT_FALSE(window->DirTree->isEnabled());
  EXPECT_TRUE(m_machine.options.AllDrives);
  window->mnAllDrive->trigger();
  EXPECT_TRUE(window->DirTree->isEnabled());

  window->mnAllFilter->trigger();
  EXPECT_FALSE(window->edFilter->isEnabled());
  EXPECT_TRUE(m_machine.options.AllFilters);
  window->mnAllFilter->trigger();
  EXPECT_TRUE(window->edFilter->isEnabled());

  // Filters=1 was stored, so this trigger turns the external filters off: the selector falls back
  // to one entry and the all-filters item is greyed.
  window->mnFilters->trigger();
  EXPECT_EQ(window->edFilter->count(), 1);
  EXPECT_FALSE(window->mnAllFilter->isEnabled());
}

TEST_F(OptionCommandsTest, TheRecycleBinGreysTheReadOnlyItemWithoutChangingItsOption) {
  for (const bool readOnlyFiles : {false, true}) {
    // A fresh machine per pass keeps the options left by the first pass out of the second.
    MainFormMachine machine;
    auto window = machine.CreateWindow();
    if (readOnlyFiles) {
      window->mnReadOnly->trigger();
    }
    window->mnRecycle->trigger();
    // With the recycle bin on, the tick no longer mirrors the option: in the first pass the item
    // is checked while ReadOnlyFiles stays false. Turning the bin off must bring the tick back
    // from the option.
    EXPECT_TRUE(window->mnReadOnly->isChecked()) << readOnlyFiles;
    EXPECT_FALSE(window->mnReadOnly->isEnabled()) << readOnlyFiles;
    EXPECT_EQ(machine.options.ReadOnlyFiles, readOnlyFiles);

    window->mnRecycle->trigger();
    EXPECT_EQ(window->mnReadOnly->isChecked(), readOnlyFiles);
    EXPECT_TRUE(window->mnReadOnly->isEnabled());
    EXPECT_EQ(machine.options.ReadOnlyFiles, readOnlyFiles);
    EXPECT_FALSE(machine.options.UseRecycleBin);
  }
}

TEST_F(OptionCommandsTest, F5RebuildsTheTreeWhateverModifiersAreHeld) {
  auto window = ShownWindow();
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
        Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    QTreeWidgetItem* drive = window->DirTree->FindNode("C:\\");
    ASSERT_NE(drive, nullptr);
    window->DirTree->expandItem(drive);
    // The modifier value goes into the name so that each pass adds a folder the tree has not seen:
    // NEW0, then NEW33554432 for Shift and NEW67108864 for Control.
    const std::string folder = "C:\\NEW" + std::to_string(static_cast<int>(modifiers)) + "\\";
    m_machine.tree.fileSystem.AddFolder(folder);
    // The drive was expanded before the folder was added, so its children are already read.
    // Without this check, finding the folder later would not prove that F5 did anything.
    ASSERT_EQ(window->DirTree->FindNode(folder), nullptr) << "a folder is read once";

    QTest::keyClick(window->DirTree, Qt::Key_F5, modifiers);

    // The drive is looked up again because a rebuild can replace the items, which would leave the
    // earlier pointer dangling.
    drive = window->DirTree->FindNode("C:\\");
    ASSERT_NE(drive, nullptr);
    window->DirTree->expandItem(drive);
    EXPECT_NE(window->DirTree->FindNode(folder), nullptr) << static_cast<int>(modifiers);
  }
}

TEST_F(OptionCommandsTest, TheNetworkLocationOfferComesOnlyWhenNetworkDrivesAreTurnedOn) {
  const std::string question =
      "UAC est activé sur votre système, mais l'accès aux emplacements réseaux n'est pas "
      "activé.\r\nVoulez-vous que le programme active l'accès aux emplacements réseaux (voir "
      "KB937624) ?";
  TurnUacOn();
  WriteOptions("[OPTIONS]\nNetworkDisk=1\n");
  auto window = ShownWindow();
  EXPECT_TRUE(window->mnHDNetwork->isChecked());
  EXPECT_TRUE(m_machine.messages.Messages().empty()) << "start-up never offers";

  // NetworkDisk=1 started the item checked, so this first trigger turns network drives off and the
  // next one turns them on.
  window->mnHDNetwork->trigger();
  EXPECT_TRUE(m_machine.messages.Messages().empty()) << "turning network drives off asks nothing";

  // The answer has to be queued before the trigger, because the question is asked and answered
  // inside it.
  m_machine.messages.AnswerNextConfirm(false);
  window->mnHDNetwork->trigger();
  ASSERT_EQ(m_machine.messages.Messages().size(), 1u);
  EXPECT_EQ(m_machine.messages.Messages()[0].kind, Kind::Confirm);
  EXPECT_EQ(m_machine.messages.Messages()[0].text, question);
  // Refusing must leave the registry alone. The value stored by TurnUacOn is not part of this
  // count.
  EXPECT_EQ(m_machine.registry.WriteCount(), 0);
}

TEST_F(OptionCommandsTest, WithNetworkDisk2OffTheOfferIsNeverMade) {
  // UAC is on here too, so NetworkDisk2=0 is what holds the offer back. The network drives
  // themselves are still added.
  TurnUacOn();
  WriteOptions("[OPTIONS]\nNetworkDisk2=0\n");
  auto window = ShownWindow();
  window->mnHDNetwork->trigger();
  EXPECT_TRUE(window->DirTree->DriveTypes().Contains(dirtree::drtRemote));
  EXPECT_TRUE(m_machine.messages.Messages().empty());
}

TEST_F(OptionCommandsTest, AStoredWidthOutsideTheWindowLeavesBothPanelsUsable) {
  // One value lies left of the window and the other far beyond its right edge, so each panel in
  // turn is the one at risk of vanishing.
  for (const char* splitter : {"-100", "100000"}) {
    MainFormMachine machine;
    QFile file(machine.OptionsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[OPTIONS]\nSplitter=") + splitter + "\n");
    file.close();
    auto window = machine.CreateWindow();
    window->show();
    QApplication::processEvents();
    EXPECT_GE(window->PanelDirTree->width(), 50) << splitter;
    EXPECT_GE(window->PanelListBox->width(), 50) << splitter;
  }
}

TEST_F(OptionCommandsTest, AnOptionsFileThatCannotBeReadGivesTheDefaultsWithoutAMessage) {
  // The length 12 is given because the text holds a zero byte, at which a plain C string would end
  // after two bytes. The second content has an unclosed section header, a doubled equals sign and
  // a line without a key.
  for (const QByteArray& content :
       {QByteArray("\xFF\xFE\x00garbage\x01\x02", 12), QByteArray("[OPTIONS\nAllDrives==\n=1\n")}) {
    MainFormMachine machine;
    QFile file(machine.OptionsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    auto window = machine.CreateWindow();
    EXPECT_FALSE(window->mnAllDrive->isChecked());
    EXPECT_TRUE(window->mnCheck->isChecked());
    EXPECT_TRUE(machine.messages.Messages().empty());
  }
  MainFormMachine machine;
  // A folder takes the place of the options file, so the path exists but cannot be opened as a
  // file.
  ASSERT_TRUE(QDir().mkpath(machine.OptionsFile()));
  auto window = machine.CreateWindow();
  EXPECT_TRUE(window->mnCheck->isChecked());
  EXPECT_TRUE(machine.messages.Messages().empty());
}

}  // namespace
