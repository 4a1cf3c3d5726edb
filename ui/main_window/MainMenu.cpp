/*
 * Builds the menu bar from two tables, one of menu titles and one of items. CreateMenu first
 * creates the menus and stores them in the form's members, then walks MenuRows, where each row
 * finds its menu through such a member; the titles therefore have to come first. Each command item
 * is stored in a form member too, and the option commands read and set its check mark there. A
 * click passes through RunCommand to the handler named in the row.
 */
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "ui/components/Pictures.h"
#include "ui/main_window/MainForm.h"
#include "ui/main_window/MenuImages.h"
#include "ui/main_window/WindowTexts.h"

namespace ui {
namespace {

// None makes an item that cannot be checked; the other two make a checkable item and give its
// starting mark.
enum class Mark { None, Unchecked, Checked };

// Stands for "no shortcut" in the table; CreateMenu compares with it before setting one.
constexpr QKeyCombination NoShortcut{};
constexpr int NoImage = -1;

struct MenuTitle {
  // The form member that receives the created menu, so that the rows can refer to a menu before it
  // exists.
  QMenu* TMainForm::*menu;
  const char* name;
  const char* caption;
};

// The order here is the order on the menu bar.
constexpr MenuTitle Titles[] = {
    {&TMainForm::Fichier, "Fichier", window_texts::FileMenu},
    {&TMainForm::Edition, "Edition", window_texts::EditMenu},
    {&TMainForm::Chercher, "Chercher", window_texts::SearchMenu},
    {&TMainForm::Outils, "Outils", window_texts::ToolsMenu},
    {&TMainForm::Aide, "Aide", window_texts::HelpMenu},
};

}  // namespace

// A row without a handler is a separator.
struct TMainForm::MenuRow {
  QMenu* TMainForm::*menu;
  // Null for a separator, whose action is not kept in the form.
  QAction* TMainForm::*item;
  const char* name;
  const char* caption;
  QKeyCombination shortcut;
  int image;
  Mark mark;
  // A starting state only: mnFilters and mnAllFilter, for example, start disabled, and
  // FillFilterList later sets them as its list asks.
  bool enabled;
  void (TMainForm::*handler)();
};

// The table is static so that the returned span stays valid after the call. Rows of one menu
// appear on screen in table order, so a new item or separator goes where it should be shown.
std::span<const TMainForm::MenuRow> TMainForm::MenuRows() {
  static const MenuRow rows[] = {
      {&TMainForm::Fichier, &TMainForm::mnNouveau, "mnNouveau", window_texts::NewList,
       Qt::CTRL | Qt::Key_N, 0, Mark::None, true, &TMainForm::mnNouveauClick},
      {&TMainForm::Fichier, nullptr, "N1", nullptr, NoShortcut, NoImage, Mark::None, true, nullptr},
      {&TMainForm::Fichier, &TMainForm::mnRemove, "mnRemove", window_texts::ShowRemovableDrives,
       NoShortcut, NoImage, Mark::Unchecked, true, &TMainForm::mnRemoveClick},
      {&TMainForm::Fichier, &TMainForm::mnHDNetwork, "mnHDNetwork", window_texts::ShowNetworkDrives,
       NoShortcut, NoImage, Mark::Unchecked, true, &TMainForm::mnHDNetworkClick},
      {&TMainForm::Fichier, &TMainForm::mnFilters, "mnFilters", window_texts::UseExternalFilters,
       NoShortcut, NoImage, Mark::Unchecked, false, &TMainForm::mnFiltersClick},
      {&TMainForm::Fichier, nullptr, "N4", nullptr, NoShortcut, NoImage, Mark::None, true, nullptr},
      {&TMainForm::Fichier, &TMainForm::mnQuitter, "mnQuitter", window_texts::Quit,
       Qt::CTRL | Qt::Key_Q, 1, Mark::None, true, &TMainForm::mnQuitterClick},
      {&TMainForm::Edition, &TMainForm::mnSelectAll, "mnSelectAll", window_texts::SelectAll,
       Qt::CTRL | Qt::Key_A, 2, Mark::None, false, &TMainForm::mnSelectAllClick},
      {&TMainForm::Edition, &TMainForm::mnInvert, "mnInvert", window_texts::InvertSelection,
       NoShortcut, 7, Mark::None, false, &TMainForm::mnInvertClick},
      {&TMainForm::Chercher, &TMainForm::mnAllDrive, "mnAllDrive", window_texts::AllDrives,
       NoShortcut, NoImage, Mark::Unchecked, true, &TMainForm::mnAllDriveClick},
      {&TMainForm::Chercher, &TMainForm::mnAllFilter, "mnAllFilter", window_texts::AllFilters,
       NoShortcut, NoImage, Mark::Unchecked, false, &TMainForm::mnAllFilterClick},
      {&TMainForm::Chercher, nullptr, "N6", nullptr, NoShortcut, NoImage, Mark::None, true,
       nullptr},
      {&TMainForm::Chercher, &TMainForm::mnCheck, "mnCheck", window_texts::CheckByDefault,
       NoShortcut, NoImage, Mark::Checked, true, &TMainForm::mnCheckClick},
      {&TMainForm::Chercher, &TMainForm::mnLastFolder, "mnLastFolder",
       window_texts::RememberLastFolder, NoShortcut, NoImage, Mark::Unchecked, true,
       &TMainForm::mnLastFolderClick},
      {&TMainForm::Chercher, nullptr, "N2", nullptr, NoShortcut, NoImage, Mark::None, true,
       nullptr},
      {&TMainForm::Chercher, &TMainForm::mnRecherche, "mnRecherche", window_texts::NewSearch,
       Qt::CTRL | Qt::Key_F, 3, Mark::None, true, &TMainForm::mnRechercheClick},
      {&TMainForm::Outils, &TMainForm::mnRecycle, "mnRecycle", window_texts::UseRecycleBin,
       NoShortcut, NoImage, Mark::Unchecked, true, &TMainForm::mnRecycleClick},
      {&TMainForm::Outils, &TMainForm::mnReadOnly, "mnReadOnly", window_texts::IncludeReadOnlyFiles,
       NoShortcut, NoImage, Mark::Unchecked, true, &TMainForm::mnReadOnlyClick},
      {&TMainForm::Outils, nullptr, "N3", nullptr, NoShortcut, NoImage, Mark::None, true, nullptr},
      {&TMainForm::Outils, &TMainForm::mnDetruire, "mnDetruire", window_texts::DeleteSelected,
       Qt::CTRL | Qt::Key_Delete, 4, Mark::None, false, &TMainForm::mnDetruireClick},
      {&TMainForm::Aide, &TMainForm::mnWeb, "mnWeb", window_texts::HomePage, Qt::Key_F1, 6,
       Mark::None, true, &TMainForm::mnWebClick},
      {&TMainForm::Aide, nullptr, "N5", nullptr, NoShortcut, NoImage, Mark::None, true, nullptr},
      {&TMainForm::Aide, &TMainForm::mnApropos, "mnApropos", window_texts::About, NoShortcut,
       NoImage, Mark::None, true, &TMainForm::mnAproposClick},
  };
  return rows;
}

// Runs once, before code that uses the item members, such as ApplyLoadedOptions; a second call
// would add all the menus again.
void TMainForm::CreateMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  for (const MenuTitle& title : Titles) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(title.caption));
    menu->setObjectName(title.name);
    // A menu and the action that shows it on the bar are separate objects, so both get the name.
    menu->menuAction()->setObjectName(title.name);
    this->*title.menu = menu;
  }
  for (const MenuRow& row : MenuRows()) {
    QMenu* menu = this->*row.menu;
    // Separator rows have a null item and caption, so they must leave the loop before the code
    // below uses those.
    if (row.handler == nullptr) {
      menu->addSeparator()->setObjectName(row.name);
      continue;
    }
    auto* action = new QAction(QString::fromUtf8(row.caption), this);
    action->setObjectName(row.name);
    if (row.shortcut != NoShortcut) {
      action->setShortcut(QKeySequence(row.shortcut));
      // The shortcut works while the window is active, whichever of its controls has the focus.
      action->setShortcutContext(Qt::WindowShortcut);
    }
    // Set on items without a picture too, where it holds -1; separators do not get the property.
    action->setProperty(MenuImageProperty, row.image);
    if (row.image != NoImage) {
      action->setIcon(MenuImage(row.image));
    }
    action->setCheckable(row.mark != Mark::None);
    // setChecked does not emit triggered, so a mark set by code runs no handler.
    // ApplyLoadedOptions therefore calls each handler itself after setting its mark.
    action->setChecked(row.mark == Mark::Checked);
    action->setEnabled(row.enabled);
    // The connection keeps its own copy of the member pointer and no reference to the loop's row.
    const auto handler = row.handler;
    // Qt has already reversed a check-mark item's mark when triggered arrives, as the handlers
    // expect.
    connect(action, &QAction::triggered, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    menu->addAction(action);
    this->*row.item = action;
  }
}

}  // namespace ui
