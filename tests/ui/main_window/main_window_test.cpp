/*
 * Builds the main window on a test machine and checks what a user meets: the menu table, the
 * start-up state, fonts, screen reader texts, geometry, keyboard focus, the splitter and the busy
 * cursor. Apart from the font test, which needs a new machine for each case, the tests share one
 * fixture whose machine holds the options, the options file, the temporary folder and the folder
 * tree. Whatever a test prepares there goes in before the window is created. Tests that read
 * sizes, focus or events use the shown window; those that need only its state after construction
 * leave it hidden.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/MainFormMachine.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/MenuSkin.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/ScreenCursors.h"
#include "ui/components/StatusBar.h"
#include "ui/main_window/MenuImages.h"

namespace {

using test_support::MainFormMachine;

// One menu entry flattened to plain values, so that a whole menu bar can be compared with a
// literal table in a single EXPECT_EQ.
struct MenuRow {
  std::string menu;
  std::string name;
  std::string caption;  // "-" for a separator
  std::string shortcut;
  int image = -1;
  bool checkable = false;
  bool checked = false;
  bool enabled = true;

  // The defaulted comparison takes in each field, so a field added here is compared at once;
  // PrintTo has to be extended by hand or a mismatch in the new field will not be visible in the
  // output.
  bool operator==(const MenuRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MenuRow. The three flags print as adjacent digits: checkable, unchecked and enabled gives 101.
void PrintTo(const MenuRow& row, std::ostream* stream) {
  *stream << row.menu << " | " << row.name << " | " << row.caption << " | " << row.shortcut << " | "
          << row.image << " | " << row.checkable << row.checked << row.enabled;
}

// The expected table and MenuRows both build separators here, so two separators differ only by
// menu and name, whatever other properties the real action has.
MenuRow Separator(std::string menu, std::string name) {
  return {std::move(menu), std::move(name), "-", "", -1, false, false, true};
}

// Rows come in bar order and then in menu order, so the comparison also pins the position of each
// entry. Every title in the bar must have a menu, because title->menu() is dereferenced directly.
std::vector<MenuRow> MenuRows(QMenuBar& bar) {
  std::vector<MenuRow> rows;
  for (QAction* title : bar.actions()) {
    for (QAction* item : title->menu()->actions()) {
      // Each row starts as a separator; a real item then overwrites everything except the menu and
      // the name.
      MenuRow row = Separator(title->text().toStdString(), item->objectName().toStdString());
      if (!item->isSeparator()) {
        row.caption = item->text().toStdString();
        // QKeySequence::toString gives the portable form by default, so the table can hold
        // "Ctrl+Del" whatever the language of the system.
        row.shortcut = item->shortcut().toString().toStdString();
        // A missing property converts to 0, not to -1, so an item expected at -1 must carry that
        // value explicitly.
        row.image = item->property(ui::MenuImageProperty).toInt();
        row.checkable = item->isCheckable();
        row.checked = item->isChecked();
        row.enabled = item->isEnabled();
      }
      rows.push_back(row);
    }
  }
  return rows;
}

// GoogleTest constructs a new fixture for each test, so options changed through one window do not
// reach the next test.
class MainWindowTest : public testing::Test {
 protected:
  // The events are processed before returning so that the pending show and layout work is done
  // when a test reads sizes. The caller owns the window; held as a local of the test body, it is
  // destroyed before m_machine, whose options it updates.
  std::unique_ptr<ui::TMainForm> ShownWindow() {
    auto window = m_machine.CreateWindow();
    window->show();
    QApplication::processEvents();
    return window;
  }

  // WriteOnly truncates, so each call replaces the whole file, and the QFile destructor closes it
  // before the caller goes on to create a window. A failed ASSERT_TRUE leaves only this helper,
  // not the calling test.
  void WriteOptionsFile(const QByteArray& text) {
    QFile file(m_machine.OptionsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  MainFormMachine m_machine;
};

TEST_F(MainWindowTest, TheMenuIsTheMenuOfTheTableWithItsStatesAfterStartUp) {
  auto window = m_machine.CreateWindow();
  const std::vector<MenuRow> expected{
      {"Fichier", "mnNouveau", "Nouveau", "Ctrl+N", 0, false, false, true},
      Separator("Fichier", "N1"),
      {"Fichier", "mnRemove", "Afficher les unités amovibles", "", -1, true, false, true},
      {"Fichier", "mnHDNetwork", "Afficher les lecteurs réseau", "", -1, true, false, true},
      {"Fichier", "mnFilters", "Intégrer les filtres externes", "", -1, true, false, false},
      Separator("Fichier", "N4"),
      {"Fichier", "mnQuitter", "Quitter le programme", "Ctrl+Q", 1, false, false, true},
      {"Edition", "mnSelectAll", "Sélectionner tous les fichiers", "Ctrl+A", 2, false, false,
       false},
      {"Edition", "mnInvert", "Inverser la sélection actuelle", "", 7, false, false, false},
      {"Chercher", "mnAllDrive", "Inclure tous les disques", "", -1, true, false, true},
      {"Chercher", "mnAllFilter", "Inclure tous les filtres", "", -1, true, false, false},
      Separator("Chercher", "N6"),
      {"Chercher", "mnCheck", "Cocher les fichiers par défaut", "", -1, true, true, true},
      {"Chercher", "mnLastFolder", "Mémoriser le dernier dossier", "", -1, true, false, true},
      Separator("Chercher", "N2"),
      {"Chercher", "mnRecherche", "Nouvelle recherche", "Ctrl+F", 3, false, false, true},
      {"Outils", "mnRecycle", "Utiliser la corbeille Windows", "", -1, true, false, true},
      {"Outils", "mnReadOnly", "Inclure fichiers en lecture seule", "", -1, true, false, true},
      Separator("Outils", "N3"),
      {"Outils", "mnDetruire", "Détruire les fichiers sélectionnés", "Ctrl+Del", 4, false, false,
       false},
      {"?", "mnWeb", "Brenvald Home Page", "F1", 6, false, false, true},
      Separator("?", "N5"),
      {"?", "mnApropos", "A propos de...", "", -1, false, false, true},
  };
  EXPECT_EQ(MenuRows(*window->menuBar()), expected);

  // The object names are checked apart from the captions because they can differ: the last menu
  // shows "?" but is named "Aide".
  std::vector<std::string> titleNames;
  for (QAction* title : window->menuBar()->actions()) {
    titleNames.push_back(title->menu()->objectName().toStdString());
  }
  EXPECT_EQ(titleNames,
            (std::vector<std::string>{"Fichier", "Edition", "Chercher", "Outils", "Aide"}));
}

TEST_F(MainWindowTest, StartsWithEmptyResultsTheFilterSelectedAndTheSkinOn) {
  auto window = ShownWindow();

  EXPECT_EQ(window->windowTitle(), "Vignetrix");
  EXPECT_EQ(window->StatusBar->Text(), "");
  EXPECT_EQ(window->Results->Count(), 0u);
  EXPECT_EQ(window->edFilter->count(), 1);
  EXPECT_EQ(window->edFilter->currentText(), "Vignettes Windows (thumbs.db)");
  EXPECT_TRUE(window->edFilter->isEnabled());
  EXPECT_TRUE(window->DirTree->isEnabled());
  // Only the first three characters, the drive root, are compared, which leaves the folder
  // selected below it open.
  EXPECT_EQ(window->DirTree->GetSelectedPath().substr(0, 3), "C:\\");
  EXPECT_TRUE(window->XPMenu->Active());
  EXPECT_EQ(window->Busy(), ui::BusyState::Idle);
}

// On the older system only the case with /NoVersion as its sole argument gives Verdana; the longer
// /noversion2, and a /noversion in second place, leave the classic fonts. The classic pair differs
// between window and menu, hence two expected columns.
TEST(MainWindowFontTest, VerdanaOnARecentSystemOrWithNoVersionElseTheClassicFonts) {
  struct Case {
    bool modernSystem;
    std::vector<std::string> arguments;
    QString windowFont;
    QString menuFont;
  };
  const std::vector<Case> cases{
      {.modernSystem = false, .arguments = {}, .windowFont = "MS Sans Serif", .menuFont = "Tahoma"},
      {.modernSystem = false,
       .arguments = {"/NoVersion"},
       .windowFont = "Verdana",
       .menuFont = "Verdana"},
      {.modernSystem = false,
       .arguments = {"/noversion2"},
       .windowFont = "MS Sans Serif",
       .menuFont = "Tahoma"},
      {.modernSystem = false,
       .arguments = {"other", "/noversion"},
       .windowFont = "MS Sans Serif",
       .menuFont = "Tahoma"},
      {.modernSystem = true, .arguments = {}, .windowFont = "Verdana", .menuFont = "Verdana"},
  };
  for (const Case& c : cases) {
    MainFormMachine machine;
    // The system kind and the arguments are set before the window exists, since the fonts are read
    // straight after its creation.
    machine.tree.process.SetModernSystem(c.modernSystem);
    machine.tree.process.SetArguments(c.arguments);
    auto window = machine.CreateWindow();
    EXPECT_EQ(window->font().family(), c.windowFont) << c.arguments.size();
    EXPECT_EQ(window->font().pointSize(), 8);
    EXPECT_EQ(window->XPMenu->FontName(), c.menuFont) << c.arguments.size();
  }
}

TEST_F(MainWindowTest, AScreenReaderReadsTheControlsAndTheMenuStates) {
  auto window = ShownWindow();
  window->StatusBar->SetText("C:\\DATA\\");
  // Triggering the checkable item switches it from unchecked to checked. It also changes the
  // read-only item, which starts enabled and unchecked and is expected below as disabled and
  // checked.
  window->mnRecycle->trigger();

  const auto text = [](QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    // An object without an accessible interface yields "-", so the test reports a text mismatch
    // instead of dereferencing null.
    return accessible != nullptr ? accessible->text(kind).toStdString() : std::string("-");
  };
  EXPECT_EQ(text(window->edFilter, QAccessible::Value), "Vignettes Windows (thumbs.db)");
  EXPECT_EQ(text(window->DirTree, QAccessible::Name), "Dossiers");
  EXPECT_EQ(text(window->ListBox, QAccessible::Name), "Fichiers trouvés");
  EXPECT_EQ(text(window->StatusBar, QAccessible::Name), "C:\\DATA\\");

  // The "Outils" menu as a screen reader sees it: caption, then enabled and checked states.
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(window->Outils);
  ASSERT_NE(menu, nullptr);
  std::vector<std::tuple<std::string, bool, bool>> items;
  for (int index = 0; index < menu->childCount(); ++index) {
    QAccessibleInterface* item = menu->child(index);
    if (item->role() == QAccessible::Separator) {
      continue;
    }
    // The accessible state has a disabled flag rather than an enabled one, so it is negated to fit
    // the order of the tuple.
    items.emplace_back(item->text(QAccessible::Name).toStdString(), !item->state().disabled,
                       item->state().checked);
  }
  EXPECT_EQ(items, (std::vector<std::tuple<std::string, bool, bool>>{
                       {"Utiliser la corbeille Windows", true, true},
                       {"Inclure fichiers en lecture seule", false, true},
                       {"Détruire les fichiers sélectionnés", false, false},
                   }));
}

TEST_F(MainWindowTest, TheControlsHaveTheirPlacesAndSizes) {
  auto window = ShownWindow();

  EXPECT_EQ(window->size(), QSize(750, 528));
  EXPECT_EQ(window->minimumSize(), QSize(300, 370));
  EXPECT_EQ(window->PanelDirTree->width(), 270);
  EXPECT_EQ(window->PanelFilter->height(), 21);
  EXPECT_EQ(window->PanelFilter->width(), 270);
  EXPECT_EQ(window->edFilter->geometry(), QRect(0, 0, 270, 21));
  EXPECT_EQ(window->edFilter->maxVisibleItems(), 18);
  EXPECT_FALSE(window->edFilter->isEditable());
  EXPECT_EQ(window->PanelInfo->height(), 21);
  EXPECT_EQ(window->PanelInfo->frameShape(), QFrame::Panel);
  EXPECT_EQ(window->PanelInfo->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(window->StatusBar->height(), 19);
  // QRect::bottom() is top + height - 1, so a bar that touches the lower edge of the central
  // widget ends at its height minus one.
  EXPECT_EQ(window->StatusBar->geometry().bottom(), window->centralWidget()->height() - 1);
  EXPECT_EQ(window->S1->handleWidth(), 2);
  EXPECT_FALSE(window->S1->childrenCollapsible());
  // The list panel starts after the tree panel and the splitter handle: 270 + 2 = 272. In the same
  // way the list begins at 21, right below the information panel of height 21.
  EXPECT_EQ(window->PanelListBox->x(), 272);
  EXPECT_EQ(window->ListBox->y(), 21);

  // No tab stop on the selector, the tree or the list; a click focuses each.
  for (QWidget* control :
       std::vector<QWidget*>{window->edFilter, window->DirTree, window->ListBox}) {
    EXPECT_EQ(control->focusPolicy(), Qt::ClickFocus) << control->objectName().toStdString();
  }
  const dirtree::TDirTree& tree = *window->DirTree;
  EXPECT_TRUE(tree.ReadOnStart());
  EXPECT_EQ(tree.DirTypes(), (dirtree::TDirTypes{dirtree::dtReadOnly, dirtree::dtHidden,
                                                 dirtree::dtArchive, dirtree::dtNormal}));
  EXPECT_FALSE(tree.GoBelowRecycleBin());
  EXPECT_FALSE(tree.FastLoad());
  EXPECT_EQ(tree.InitialDirectory(), "C:\\");
  EXPECT_EQ(tree.DriveTypes(),
            (dirtree::TDriveTypes{dirtree::drtUnknown, dirtree::drtFixed, dirtree::drtRamDisk}));
  EXPECT_FALSE(tree.ShowShareOverlay());
  EXPECT_FALSE(tree.AcceptDropFiles());
  EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
}

// When the window opens no control has the focus, and Tab gives it to none: the keys go to the
// window, so Down moves nothing. A click on the tree gives it the focus, and Down then moves its
// selection. F10 opens the first menu either way.
TEST_F(MainWindowTest, NoControlHasTheFocusUntilAClickGivesItOne) {
  // The folders are added before the window is created so that the tree finds them when it reads
  // the drive; A and B are neighbours, which lets one Down key move from the first to the second.
  m_machine.tree.fileSystem.AddFolder("C:\\A");
  m_machine.tree.fileSystem.AddFolder("C:\\B");
  auto window = ShownWindow();
  window->DirTree->SelectPath("C:\\A\\");
  // Focus only means something in an active window, so the test waits for activation; otherwise a
  // null focus widget would prove nothing.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), nullptr);

  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Down}) {
    QTest::keyClick(window.get(), key);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
  }
  EXPECT_EQ(window->DirTree->GetSelectedPath(), "C:\\A\\");

  // The click lands on the centre of the current item, C:\A, so it gives the tree the focus
  // without moving the selection. The next Down then has a known starting point.
  QTest::mouseClick(window->DirTree->viewport(), Qt::LeftButton, Qt::NoModifier,
                    window->DirTree->visualItemRect(window->DirTree->currentItem()).center());
  EXPECT_EQ(QApplication::focusWidget(), window->DirTree);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(window->DirTree->GetSelectedPath(), "C:\\B\\");

  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
  // The popup may appear after the key event has returned, so the test polls for it instead of
  // checking once.
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  EXPECT_EQ(QApplication::activePopupWidget(), window->Fichier);
  // Closes the menu so that no popup is still open when the window is destroyed.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

TEST_F(MainWindowTest, TheSelectorStaysAsWideAsItsPanelWhenTheWindowIsResized) {
  auto window = ShownWindow();
  // The sizes both grow and shrink the window, and include its minimum of 300 by 370, where the
  // tree panel has the least room.
  for (const QSize size : {QSize(1000, 600), QSize(400, 400), QSize(300, 370), QSize(800, 500)}) {
    window->resize(size);
    QApplication::processEvents();
    EXPECT_EQ(window->edFilter->width(), window->PanelFilter->width()) << size.width();
  }
}

TEST_F(MainWindowTest, DraggingTheSplitterMovesTheSelectorAndStoresTheWidth) {
  auto window = ShownWindow();
  // QSplitter numbers its handles by the widget to their right, and handle 0 is always hidden, so
  // 1 is the one between the two panels.
  QSplitterHandle* handle = window->S1->handle(1);
  const QPointF grip(1, handle->height() / 2);
  // The events go straight to the handle, with the global position worked out from where the
  // handle is at that moment. The release passes NoButton because the set of held buttons no
  // longer includes the one just let go.
  const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
  };
  send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  send(QEvent::MouseMove, grip + QPointF(-90, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, grip + QPointF(-90, 0), Qt::NoButton);
  QApplication::processEvents();

  const int width = window->PanelDirTree->width();
  // The panel starts at 270 and the drag is 90 to the left, so it should end at 180; one pixel of
  // tolerance is allowed, but the stored option and the selector must equal the real width
  // exactly.
  EXPECT_NEAR(width, 180, 1);
  EXPECT_EQ(m_machine.options.Splitter, width);
  EXPECT_EQ(window->edFilter->width(), width);

  // The splitter never snaps the tree panel closed.
  send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  // From about 180, a move of 400 to the left would end far beyond the window edge, yet the panel
  // stops at 50 and that width is what gets stored.
  send(QEvent::MouseMove, grip + QPointF(-400, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, grip + QPointF(-400, 0), Qt::NoButton);
  EXPECT_EQ(window->PanelDirTree->width(), 50);
  EXPECT_EQ(m_machine.options.Splitter, 50);

  // Until here the width was checked only in memory; the file is read after closing, by which time
  // the options must have been saved.
  window->close();
  QFile file(m_machine.OptionsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Splitter=50"));
}

TEST_F(MainWindowTest, AStoredSplitterWidthOpensTheWindowWithThatTreePanel) {
  // The file has to be in place before the window is created, as the width is expected to apply
  // from the first showing.
  WriteOptionsFile("[OPTIONS]\nSplitter=400\n");
  auto window = ShownWindow();
  EXPECT_EQ(window->PanelDirTree->width(), 400);
  EXPECT_EQ(window->edFilter->width(), 400);
  EXPECT_EQ(m_machine.options.Splitter, 400);
}

// Whatever width a damaged or hand-edited file holds, both panels stay on the window.
TEST_F(MainWindowTest, AbsurdStoredSplitterWidthsLeaveBothPanelsShown) {
  // The first two values are the ends of the signed 32-bit range. Each window is destroyed at the
  // end of its pass, before the next pass rewrites the options file.
  for (const char* stored : {"-2147483648", "2147483647", "-1"}) {
    WriteOptionsFile(QByteArray("[OPTIONS]\nSplitter=") + stored + "\n");
    auto window = ShownWindow();
    EXPECT_GE(window->PanelDirTree->width(), 50) << stored;
    EXPECT_GE(window->PanelListBox->width(), 50) << stored;
    // Two minimum widths alone would also hold for a panel pushed past the edge; the sum shows
    // that both fit inside the splitter.
    EXPECT_LE(window->PanelDirTree->width() + window->PanelListBox->width(), window->S1->width())
        << stored;
  }
}

TEST_F(MainWindowTest, TheBusyCursorIsInstalledAndItsTemporaryFileRemoved) {
  auto window = m_machine.CreateWindow();
  EXPECT_TRUE(window->Cursors().IsInstalled(1));
  // The window is still alive at this point, so the file must be gone as soon as creation is done,
  // not when the window is destroyed.
  EXPECT_EQ(QDir(m_machine.TemporaryFolder()).entryList(QDir::Files), QStringList());
}

TEST_F(MainWindowTest, WithoutAUsableTemporaryFolderTheDefaultCursorStays) {
  // The folder is removed before the window is created, because the cursor is installed during
  // creation. The failure has to stay silent: no message box may appear.
  QDir(m_machine.TemporaryFolder()).removeRecursively();
  auto window = m_machine.CreateWindow();
  EXPECT_FALSE(window->Cursors().IsInstalled(1));
  EXPECT_TRUE(m_machine.messages.Messages().empty());
}

}  // namespace
