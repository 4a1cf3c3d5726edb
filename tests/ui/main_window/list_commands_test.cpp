/*
 * Exercises the commands that act on the result list: delete, select all, invert, new list and
 * close. Entries go straight into the list model, with matching files on a fake drive, and the
 * confirmation answers are queued before a command is triggered. The tests then read the entry
 * states, the status bar text, the messages shown and which commands are enabled. Tests that go
 * through several cases mostly build a new window and machine for each, so that no files, answers
 * or messages carry over.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/MainFormMachine.h"
#include "tests/support/ResultListTexts.h"
#include "tests/support/WindowDriving.h"
#include "ui/components/CheckListBox.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/ScreenCursors.h"
#include "ui/components/StatusBar.h"

namespace {

using test_support::ChooseMenuItem;
using test_support::MainFormMachine;
using test_support::WhileWindowRuns;
using Kind = test_support::ScriptedMessageBoxes::Kind;
using Message = test_support::ScriptedMessageBoxes::Message;

// Deleted stands for a disabled entry, whatever its check mark.
enum EntryState { Checked, Unchecked, Deleted };

// The three menu commands that depend on the list's content, compared as one value.
struct CommandStates {
  bool detruire;
  bool selectAll;
  bool invert;
  bool operator==(const CommandStates&) const = default;
};

// A shown main window on a fake machine, with helpers to fill its result list.
struct ListWindow {
  ListWindow() : m_window(m_machine.CreateWindow()) { m_window->show(); }
  // A deletion the window gave up may still be on its way out: it ends before the fakes go.
  ~ListWindow() { m_machine.AwaitWorkers(); }

  // Entries for files that exist on the fake C: drive, named 1.db, 2.db, ...; a deleted entry's
  // file is gone and the entry disabled, as after an earlier deletion.
  void AddEntries(const std::vector<EntryState>& states) {
    for (const EntryState state : states) {
      // The number follows the list's current length, so numbering starts again at 1.db once the
      // list is emptied.
      const std::string path = "C:\\DATA\\" + std::to_string(List().Count() + 1) + ".db";
      if (state != Deleted) {
        m_machine.tree.fileSystem.AddFile(path, 1);
      }
      // A deleted entry is added checked and then disabled, so it keeps a mark that commands must
      // ignore.
      List().Append(path, state != Unchecked);
      if (state == Deleted) {
        List().Disable(List().Count() - 1);
      }
    }
  }

  std::vector<EntryState> States() {
    std::vector<EntryState> states;
    for (std::size_t index = 0; index < List().Count(); ++index) {
      // Enabled is tested first, which hides the mark of a disabled entry; tests that care about
      // that mark read Checked themselves.
      states.push_back(!List().Enabled(index)  ? Deleted
                       : List().Checked(index) ? Checked
                                               : Unchecked);
    }
    return states;
  }

  bool FileExists(std::size_t index) {
    return m_machine.tree.fileSystem.Find(List().Text(index)) != nullptr;
  }

  // The helpers fill the list without running a search, so the tests set the commands' starting
  // state by hand.
  void SetCommandStates(bool enabled) {
    m_window->mnDetruire->setEnabled(enabled);
    m_window->mnSelectAll->setEnabled(enabled);
    m_window->mnInvert->setEnabled(enabled);
  }

  CommandStates CurrentCommandStates() {
    return {m_window->mnDetruire->isEnabled(), m_window->mnSelectAll->isEnabled(),
            m_window->mnInvert->isEnabled()};
  }

  // A confirmed deletion of these entries.
  void Delete(const std::vector<EntryState>& entries, bool recycle,
              const std::vector<std::string>& failing) {
    AddEntries(entries);
    for (const std::string& file : failing) {
      // Registered before the command runs; the file itself exists, only its deletion fails.
      m_machine.tree.fileSystem.FailDeletion(file);
    }
    m_machine.options.UseRecycleBin = recycle;
    SetCommandStates(true);
    // Must be queued before the command, which takes its answer from the script while it runs.
    m_machine.messages.AnswerNextConfirm(true);
    ChooseMenuItem(*m_window, "mnDetruire");
  }

  ui::ResultListModel& List() { return *m_window->Results; }
  const std::vector<Message>& Messages() { return m_machine.messages.Messages(); }

  // Declared before the window, which is created from it, so the window is destroyed first and the
  // fakes outlive it.
  MainFormMachine m_machine;
  std::unique_ptr<ui::TMainForm> m_window;
};

// Each test starts with its own empty list; the members come from ListWindow, which some tests
// also build separately for each case.
class ListCommandsTest : public testing::Test, protected ListWindow {};

const std::string PermanentQuestion =
    "Voulez-vous supprimer tous les fichiers sélectionnés ?\n\rAttention, tous les fichiers "
    "seront définitivement supprimés.";

// The middle entry is still marked but disabled, so it does not count as selected and there is
// nothing to confirm.
TEST_F(ListCommandsTest, DeleteWithNothingSelectedOnlySaysSo) {
  AddEntries({Unchecked, Deleted, Unchecked});
  SetCommandStates(true);
  m_window->StatusBar->SetText("avant");

  ChooseMenuItem(*m_window, "mnDetruire");

  EXPECT_EQ(Messages(),
            (std::vector<Message>{
                {Kind::Inform, "\n\rAucun fichier sélectionné pour la suppression !"}}));
  EXPECT_EQ(States(), (std::vector<EntryState>{Unchecked, Deleted, Unchecked}));
  EXPECT_EQ(CurrentCommandStates(), (CommandStates{true, true, true}));
  EXPECT_EQ(m_window->StatusBar->Text(), "avant");
}

// The network setting changes the question only when the recycle bin is used: without the bin,
// local and network files alike are deleted for good, and one warning covers both.
TEST_F(ListCommandsTest, TheConfirmationNamesTheWayFilesGo) {
  struct Case {
    bool recycle;
    bool network;
    std::string question;
  };
  const std::string first = "Voulez-vous supprimer tous les fichiers sélectionnés ?";
  const std::vector<Case> cases{
      {.recycle = false, .network = false, .question = PermanentQuestion},
      {.recycle = false, .network = true, .question = PermanentQuestion},
      {.recycle = true,
       .network = false,
       .question = first + "\n\rLes fichiers locaux seront placés dans la corbeille Windows."},
      {.recycle = true,
       .network = true,
       .question = first +
                   "\n\rLes fichiers locaux seront placés dans la corbeille Windows.\n\r\n\r"
                   "Attention, les fichiers réseau seront définitivement supprimés."},
  };
  AddEntries({Checked});
  SetCommandStates(true);
  m_window->StatusBar->SetText("avant");
  for (const Case& c : cases) {
    m_machine.options.UseRecycleBin = c.recycle;
    m_machine.options.NetworkDisk = c.network;
    m_machine.messages.AnswerNextConfirm(false);

    ChooseMenuItem(*m_window, "mnDetruire");

    // Reading the last message of an empty list would be undefined, so the test stops here if
    // nothing was asked.
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), (Message{Kind::Confirm, c.question}));
  }
  // Every answer was No: nothing changed.
  EXPECT_TRUE(FileExists(0));
  EXPECT_EQ(States(), (std::vector<EntryState>{Checked}));
  EXPECT_EQ(m_window->StatusBar->Text(), "avant");
  EXPECT_EQ(CurrentCommandStates(), (CommandStates{true, true, true}));
  // Not even a refused question may have reached the shell's deletion.
  EXPECT_TRUE(m_machine.tree.shell.DeleteCalls().empty());
}

// In these cases the commands end enabled only where an unchecked entry is left: {Checked,
// Unchecked} ends enabled, while {Checked} whose file could not go ends disabled although its
// entry remains. The summary counts files actually removed and uses the singular for 0 as well as
// 1.
TEST_F(ListCommandsTest, ADeletionWritesItsSummaryAndSetsTheCommandsFromWhatIsLeft) {
  struct Case {
    std::string name;
    std::vector<EntryState> before;
    bool recycle;
    std::vector<std::string> failing;  // files whose deletion fails
    std::vector<EntryState> after;
    std::string summary;
    bool commandsEnabled;
  };
  const std::vector<Case> cases{
      {"all deleted",
       {Checked, Deleted, Checked},
       false,
       {},
       {Deleted, Deleted, Deleted},
       "Opération terminée : 2 fichiers supprimés",
       false},
      {"one left unchecked",
       {Checked, Unchecked},
       false,
       {},
       {Deleted, Unchecked},
       "Opération terminée : 1 fichier supprimé",
       true},
      {"nothing could go",
       {Checked},
       false,
       {"C:\\DATA\\1.db"},
       {Checked},
       "Opération terminée : 0 fichier supprimé",
       false},
      {"recycle bin refuses",
       {Checked, Checked},
       true,
       {"C:\\DATA\\2.db"},
       {Deleted, Checked},
       "Opération terminée : 1 fichier supprimé",
       false},
      {"twelve",
       std::vector<EntryState>(12, Checked),
       false,
       {},
       std::vector<EntryState>(12, Deleted),
       "Opération terminée : 12 fichiers supprimés",
       false},
  };
  for (const Case& c : cases) {
    // A new window per case makes the names start at 1.db again, which the paths in `failing` rely
    // on.
    ListWindow other;
    other.Delete(c.before, c.recycle, c.failing);

    EXPECT_EQ(other.States(), c.after) << c.name;
    EXPECT_EQ(other.m_window->StatusBar->Text(), c.summary) << c.name;
    const bool enabled = c.commandsEnabled;
    EXPECT_EQ(other.CurrentCommandStates(), (CommandStates{enabled, enabled, enabled})) << c.name;
    EXPECT_EQ(other.m_window->Busy(), ui::BusyState::Idle);
    EXPECT_EQ(other.m_window->Cursors().Current(), 0);
  }
}

// With every filter searched, one file may be listed under two of them.
TEST_F(ListCommandsTest, AFileListedTwiceIsDeletedOnceCountedOnceAndLeavesNothingToAsk) {
  // Both entries name one file, so removing it must disable both while the summary counts 1. An
  // entry left enabled would keep the commands on and make the close ask a question.
  for (const bool recycle : {false, true}) {
    SCOPED_TRACE(recycle ? "recycle bin" : "permanent");
    ListWindow other;
    other.m_machine.tree.fileSystem.AddFile("C:\\DATA\\Thumbs.db", 1);
    other.List().Append("C:\\DATA\\Thumbs.db", true);
    other.List().Append("C:\\DATA\\Thumbs.db", true);
    other.m_machine.options.UseRecycleBin = recycle;
    other.SetCommandStates(true);
    other.m_machine.messages.AnswerNextConfirm(true);

    ChooseMenuItem(*other.m_window, "mnDetruire");

    EXPECT_EQ(other.States(), (std::vector<EntryState>{Deleted, Deleted}));
    EXPECT_EQ(other.m_window->StatusBar->Text(), "Opération terminée : 1 fichier supprimé");
    EXPECT_EQ(other.CurrentCommandStates(), (CommandStates{false, false, false}));
    EXPECT_TRUE(other.m_window->close());
    // The only message is the deletion's own confirmation; the close added none.
    EXPECT_EQ(other.Messages().size(), 1u);
  }
}

// Each entry left after a deletion says why, in the words of the command line, after its path.
TEST_F(ListCommandsTest, AnEntryLeftSaysWhyInItsToolTipAndDescription) {
  // Four entries, one per outcome: a read-only file that the options exclude, a file whose
  // deletion is refused, a path with no file behind it, and a file that is really removed.
  m_machine.tree.fileSystem.AddFile("C:\\DATA\\locked.db", 1, platform::AttributeReadOnly);
  List().Append("C:\\DATA\\locked.db", true);
  m_machine.tree.fileSystem.AddFile("C:\\DATA\\refusing.db", 1);
  m_machine.tree.fileSystem.FailDeletion("C:\\DATA\\refusing.db");
  List().Append("C:\\DATA\\refusing.db", true);
  List().Append("C:\\DATA\\gone.db", true);
  m_machine.tree.fileSystem.AddFile("C:\\DATA\\removed.db", 1);
  List().Append("C:\\DATA\\removed.db", true);
  m_machine.options.ReadOnlyFiles = false;
  SetCommandStates(true);
  m_machine.messages.AnswerNextConfirm(true);

  ChooseMenuItem(*m_window, "mnDetruire");

  // The system's refusal is built with strerror rather than written out, because its wording
  // depends on the locale. The removed file's entry shows its path alone.
  const std::vector<QString> expected{
      "C:\\DATA\\locked.db\nNon supprimé : fichier en lecture seule",
      "C:\\DATA\\refusing.db\nNon supprimé : refusé par le système : " +
          QString::fromLocal8Bit(std::strerror(EACCES)),
      "C:\\DATA\\gone.db\nNon supprimé : introuvable : supprimé ou renommé depuis la recherche",
      "C:\\DATA\\removed.db"};
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_window->ListBox);
  ASSERT_NE(list, nullptr);
  for (std::size_t row = 0; row < expected.size(); ++row) {
    // The tool tip and the accessible description must carry the same text, while the accessible
    // name stays the bare path.
    const QModelIndex index = List().index(static_cast<int>(row), 0);
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), expected[row]);
    QAccessibleInterface* entry = list->tableInterface()->cellAt(static_cast<int>(row), 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(QAccessible::Description), expected[row]);
    EXPECT_EQ(entry->text(QAccessible::Name).toStdString(), List().Text(row));
  }
}

TEST_F(ListCommandsTest, SelectAllAndInvertNeverTouchADeletedEntry) {
  AddEntries({Checked, Unchecked, Deleted});
  // Clears the mark that a deleted entry is added with. An invert or a select all that touched the
  // entry would set it again, and since States cannot show this, Checked(2) is read directly.
  List().SetChecked(2, false);
  SetCommandStates(true);

  ChooseMenuItem(*m_window, "mnInvert");
  EXPECT_EQ(States(), (std::vector<EntryState>{Unchecked, Checked, Deleted}));
  EXPECT_FALSE(List().Checked(2));

  ChooseMenuItem(*m_window, "mnSelectAll");
  EXPECT_EQ(States(), (std::vector<EntryState>{Checked, Checked, Deleted}));
  EXPECT_FALSE(List().Checked(2));
  EXPECT_EQ(CurrentCommandStates(), (CommandStates{true, true, true}));
}

// A menu shortcut runs its command whichever control has the focus: the controls' own uses of
// the key (the list's select-all) give way to the menu's.
TEST_F(ListCommandsTest, MenuShortcutsRunTheirCommandsWhateverControlHasTheFocus) {
  AddEntries({Unchecked, Deleted, Unchecked});
  SetCommandStates(true);
  QApplication::setActiveWindow(m_window.get());
  // Keyboard focus needs an active window; without it the focus check below could not hold.
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  // The window itself comes last and stands for the case where no control has the focus.
  for (QWidget* control : std::vector<QWidget*>{m_window->ListBox, m_window->DirTree,
                                                m_window->edFilter, m_window.get()}) {
    SCOPED_TRACE(control->objectName().toStdString());
    // The previous turn's select all left these marks set, so they are cleared to let this turn
    // prove its own.
    List().SetChecked(0, false);
    List().SetChecked(2, false);
    if (control != m_window.get()) {
      control->setFocus(Qt::MouseFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), control);
    }

    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(States(), (std::vector<EntryState>{Checked, Deleted, Checked}));

    const std::size_t messagesBefore = Messages().size();
    // Answering No keeps the entries for the next control.
    m_machine.messages.AnswerNextConfirm(false);
    QTest::keyClick(control, Qt::Key_Delete, Qt::ControlModifier);
    // Exactly one more message shows that the shortcut ran the command once, neither swallowed by
    // the control nor run twice.
    EXPECT_EQ(Messages().size(), messagesBefore + 1);
    EXPECT_EQ(States(), (std::vector<EntryState>{Checked, Deleted, Checked}));
    control->clearFocus();
  }
}

// A greyed entry is left out of deletions, not of the keyboard: the list's current entry moves
// over greyed entries, to them and from them, as over any other.
TEST_F(ListCommandsTest, TheKeyboardMovesOverGreyedEntries) {
  AddEntries({Checked, Deleted, Unchecked, Deleted, Deleted});
  QApplication::setActiveWindow(m_window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  ui::CheckListBox& list = *m_window->ListBox;
  list.setFocus(Qt::MouseFocusReason);
  list.setCurrentIndex(list.model()->index(0, 0));
  // Each press starts from the row where the previous one ended: End goes to 4, Home to 0, Down to
  // 1, and Page Down from there to the last row, 4. Rows 1, 3 and 4 are greyed, so the moves both
  // land on such rows and leave them.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int current;
  } presses[] = {
      {.key = Qt::Key_End, .modifiers = Qt::NoModifier, .current = 4},
      {.key = Qt::Key_Home, .modifiers = Qt::NoModifier, .current = 0},
      {.key = Qt::Key_Down, .modifiers = Qt::NoModifier, .current = 1},
      {.key = Qt::Key_PageDown, .modifiers = Qt::NoModifier, .current = 4},
      {.key = Qt::Key_Up, .modifiers = Qt::NoModifier, .current = 3},
      {.key = Qt::Key_PageUp, .modifiers = Qt::NoModifier, .current = 0},
      {.key = Qt::Key_End, .modifiers = Qt::ControlModifier, .current = 4},
      {.key = Qt::Key_Home, .modifiers = Qt::ControlModifier, .current = 0},
  };
  for (const auto& press : presses) {
    QTest::keyClick(&list, press.key, press.modifiers);
    EXPECT_EQ(list.currentIndex().row(), press.current)
        << QKeySequence(press.key).toString().toStdString();
    // The selection has to follow the current row, even with Ctrl held.
    EXPECT_TRUE(list.selectionModel()->isRowSelected(press.current, {}));
  }
  // Space does not change a greyed entry's mark.
  QTest::keyClick(&list, Qt::Key_End);
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_EQ(States(), (std::vector<EntryState>{Checked, Deleted, Unchecked, Deleted, Deleted}));
  // States reports a greyed entry as Deleted whatever its mark, so the mark is checked separately;
  // it was set when the entry was added.
  EXPECT_TRUE(List().Checked(4));
}

// Each list is tried with both answers and with both commands, on a fresh machine. Unchecked
// entries count as much as checked ones, and only disabled ones are left out: {Checked, Deleted}
// asks about 1 file, {Checked, Unchecked, Checked} about 3.
TEST_F(ListCommandsTest, NewListAndCloseAskOnlyWhileUndeletedEntriesRemain) {
  struct Case {
    std::vector<EntryState> entries;
    std::string counted;  // the start of the question; empty when none is asked
  };
  const std::vector<Case> cases{
      {.entries = {}, .counted = ""},
      {.entries = {Deleted, Deleted}, .counted = ""},
      {.entries = {Checked, Deleted}, .counted = "La liste contient 1 fichier non détruit\n\r"},
      {.entries = {Unchecked, Unchecked},
       .counted = "La liste contient 2 fichiers non détruits\n\r"},
      {.entries = {Checked, Unchecked, Checked},
       .counted = "La liste contient 3 fichiers non détruits\n\r"},
  };
  for (const Case& c : cases) {
    for (const bool yes : {false, true}) {
      for (const bool closing : {false, true}) {
        MainFormMachine machine;
        auto window = machine.CreateWindow();
        window->show();
        for (const EntryState state : c.entries) {
          // No file is created, and the path is the same each time: the question counts entries,
          // not files on the drive.
          window->Results->Append("C:\\x.db", state != Unchecked);
          if (state == Deleted) {
            window->Results->Disable(window->Results->Count() - 1);
          }
        }
        window->StatusBar->SetText("avant");
        if (!c.counted.empty()) {
          // Queued only when a question is expected; without one, `yes` makes no difference.
          machine.messages.AnswerNextConfirm(yes);
        }

        if (closing) {
          window->mnQuitter->trigger();
        } else {
          window->mnNouveau->trigger();
        }

        const std::string question = c.counted + (closing ? "Voulez-vous quittez le programme ?"
                                                          : "Voulez-vous effacer la liste ?");
        const auto expected = c.counted.empty() ? std::vector<Message>{}
                                                : std::vector<Message>{{Kind::Confirm, question}};
        EXPECT_EQ(machine.messages.Messages(), expected);
        // The command goes through when nothing is asked or when the answer is Yes.
        const bool done = c.counted.empty() || yes;
        if (closing) {
          EXPECT_EQ(window->isVisible(), !done) << question;
        } else {
          EXPECT_EQ(window->Results->Count(), done ? 0u : c.entries.size()) << question;
          // A new list also clears the status bar, while a No leaves the earlier text in place.
          EXPECT_EQ(window->StatusBar->Text(), done ? "" : "avant") << question;
        }
      }
    }
  }
}

TEST_F(ListCommandsTest, DuringADeletionOnlyANewListOrACloseMayStopIt) {
  AddEntries({Checked, Checked, Checked});
  SetCommandStates(true);
  m_machine.messages.AnswerNextConfirm(true);
  // Starts as true so that only a refused close can make it false.
  bool closed = true;
  std::size_t messagesDuring = 0;
  // The function is called while the deletion runs and returns true once it has made its attempts.
  // The answers are used in order: Yes to the deletion, No to the close, Yes to the new list.
  WhileWindowRuns during([&] {
    if (m_window->Busy() != ui::BusyState::Deleting) {
      return false;
    }
    // The pass has reached the second file: the first is gone.
    if (m_window->StatusBar->Text() == "C:\\DATA\\2.db") {
      // Neither of these two may do anything during a deletion: no answer is queued for them, and
      // the message count below shows that they asked nothing.
      ChooseMenuItem(*m_window, "mnDetruire");
      ChooseMenuItem(*m_window, "mnRecherche");
      m_machine.messages.AnswerNextConfirm(false);
      closed = m_window->close();
      messagesDuring = Messages().size();
      m_machine.messages.AnswerNextConfirm(true);
      ChooseMenuItem(*m_window, "mnNouveau");
      // The emptied list numbers from 1 again, so this recreates C:\DATA\1.db, the very path just
      // deleted. The deletion that was given up must leave both the new entry and its file alone.
      AddEntries({Checked});
      return true;
    }
    return false;
  });

  ChooseMenuItem(*m_window, "mnDetruire");

  EXPECT_FALSE(closed);
  // The deletion's own confirmation and the one asked by the close.
  EXPECT_EQ(messagesDuring, 2u);
  // The close and the new list asked their questions while the deletion waited: both counted what
  // it had not yet removed.
  EXPECT_EQ(Messages().at(1), (Message{Kind::Confirm,
                                       "La liste contient 2 fichiers non détruits\n\rVoulez-vous "
                                       "quittez le programme ?"}));
  EXPECT_EQ(Messages().back(), (Message{Kind::Confirm,
                                        "La liste contient 2 fichiers non détruits\n\rVoulez-vous "
                                        "effacer la liste ?"}));
  // The entry added after the list was emptied was never touched.
  EXPECT_EQ(States(), (std::vector<EntryState>{Checked}));
  EXPECT_TRUE(FileExists(0));
  EXPECT_EQ(m_window->StatusBar->Text(), "Opération terminée : 1 fichier supprimé");
  EXPECT_EQ(m_window->Busy(), ui::BusyState::Idle);
}

// A search in the window, then files changed before the deletion: the entries of changed files
// stay checked and enabled and are not counted, in both modes.
TEST(ListCommandsChangedFilesTest, AFileChangedSinceTheSearchIsNotDeleted) {
  // The files are found by a real search, not appended by hand, so the entries hold what the
  // search recorded about each file.
  for (const bool recycle : {false, true}) {
    SCOPED_TRACE(recycle ? "recycle bin" : "permanent");
    MainFormMachine machine;
    test_support::FakeFileSystem& fileSystem = machine.tree.fileSystem;
    for (const char* folder : {"untouched", "rewritten", "made again", "new file", "folder"}) {
      fileSystem.AddFile(std::string("C:\\DATA\\") + folder + "\\Thumbs.db", 10);
    }
    auto window = machine.CreateWindow();
    window->show();
    window->DirTree->SelectPath("C:\\DATA\\");
    window->edFilter->addItem("Vignettes (thumbs.db)");
    window->edFilter->setCurrentIndex(window->edFilter->count() - 1);
    window->mnRecherche->trigger();
    ASSERT_EQ(window->Results->Count(), 5u);
    fileSystem.RewriteFile("C:\\DATA\\rewritten\\Thumbs.db", 20);
    fileSystem.RecreateFile("C:\\DATA\\made again\\Thumbs.db");
    // Removed and added again with the same path and the same arguments: neither alone can tell
    // the new file from the one found.
    fileSystem.RemoveEntry("C:\\DATA\\new file\\Thumbs.db");
    fileSystem.AddFile("C:\\DATA\\new file\\Thumbs.db", 10);
    // A folder now stands at the path where the search found a file.
    fileSystem.RemoveEntry("C:\\DATA\\folder\\Thumbs.db");
    fileSystem.AddFolder("C:\\DATA\\folder\\Thumbs.db");
    machine.options.UseRecycleBin = recycle;
    machine.messages.AnswerNextConfirm(true);

    ChooseMenuItem(*window, "mnDetruire");

    const ui::ResultListModel& list = *window->Results;
    // The entries come in the order of their folder names, not in the order the files were
    // created; the index test below depends on it.
    EXPECT_EQ(
        test_support::EntryTexts(list),
        (std::vector<std::string>{"C:\\DATA\\folder\\Thumbs.db", "C:\\DATA\\made again\\Thumbs.db",
                                  "C:\\DATA\\new file\\Thumbs.db", "C:\\DATA\\rewritten\\Thumbs.db",
                                  "C:\\DATA\\untouched\\Thumbs.db"}));
    for (std::size_t index = 0; index < list.Count(); ++index) {
      // Indexes 0 to 2 are "folder", "made again" and "new file", which must stay. The files in
      // "rewritten" and "untouched", at 3 and 4, are the 2 that the summary counts as deleted.
      const bool changed = index < 3;
      EXPECT_EQ(list.Enabled(index), changed) << list.Text(index);
      EXPECT_TRUE(list.Checked(index)) << list.Text(index);
      EXPECT_EQ(fileSystem.Find(list.Text(index)) != nullptr, changed) << list.Text(index);
    }
    EXPECT_EQ(window->StatusBar->Text(), "Opération terminée : 2 fichiers supprimés");
  }
}

}  // namespace
