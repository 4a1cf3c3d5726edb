/*
 * Runs the main window's search command over a scripted file system and checks the result list,
 * the status bar summary, the messages and the controls blocked meanwhile. The search has ended
 * when trigger() returns, so results can be checked right after it. The middle of a search is
 * reached through WhileWindowRuns, whose callback watches the status bar for the folder being
 * searched and records or acts there. It returns false to go on watching and true once it has
 * acted, and it must be set up before the trigger() it observes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLocale>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/MainFormMachine.h"
#include "tests/support/ResultListTexts.h"
#include "tests/support/WindowDriving.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/ScreenCursors.h"
#include "ui/components/StatusBar.h"

namespace {

using test_support::EntryTexts;
using test_support::MainFormMachine;
using test_support::PressKey;
using test_support::WhileWindowRuns;
using Kind = test_support::ScriptedMessageBoxes::Kind;
using Message = test_support::ScriptedMessageBoxes::Message;

class SearchCommandTest : public testing::Test {
 protected:
  // The summary groups digits by the default locale, so it is pinned to US English to get
  // 1,234,567 on any computer. The default is shared by the whole process, so the destructor puts
  // the system locale back for later tests.
  SearchCommandTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  ~SearchCommandTest() override { QLocale::setDefault(QLocale::system()); }

  // The window is created on the first call and kept, so a test can fill m_machine before that
  // call and have the window start with those drives and folders.
  ui::TMainForm& Window() {
    if (!m_window) {
      m_window = m_machine.CreateWindow();
      m_window->show();
    }
    return *m_window;
  }

  // Adds a filter entry to the selector and selects it.
  void SelectFilter(const QString& entry) {
    Window().edFilter->addItem(entry);
    // addItem appends, so the new entry has the index count() - 1, whatever the selector held
    // before.
    Window().edFilter->setCurrentIndex(Window().edFilter->count() - 1);
  }

  void ExpectListCommandsEnabled(bool enabled) {
    EXPECT_EQ(Window().mnDetruire->isEnabled(), enabled);
    EXPECT_EQ(Window().mnSelectAll->isEnabled(), enabled);
    EXPECT_EQ(Window().mnInvert->isEnabled(), enabled);
  }

  const std::vector<Message>& Messages() { return m_machine.messages.Messages(); }

  MainFormMachine m_machine;
  // Declared after m_machine so that it is destroyed first, while the machine the window was made
  // from still exists.
  std::unique_ptr<ui::TMainForm> m_window;
};

TEST_F(SearchCommandTest, TheSummarySaysWhatWasFound) {
  struct Case {
    std::vector<std::uint64_t> sizes;
    std::string summary;
  };
  // One case per wording: plural with grouped digits (1000000 + 200000 + 34567 = 1,234,567),
  // singular, and nothing found.
  const std::vector<Case> cases{
      {{1000000, 200000, 34567}, "Opération terminée : 3 fichiers dans 1,234,567 octets"},
      {{512}, "Opération terminée : 1 fichier dans 512 octets"},
      {{}, "Opération terminée : Aucun fichier trouvé"},
  };
  for (const Case& c : cases) {
    MainFormMachine machine;
    // This file does not match *.jpg. It makes C:\DATA exist even in the case without sizes and
    // must not be counted in any of them.
    machine.tree.fileSystem.AddFile("C:\\DATA\\notes.txt", 10);
    for (std::size_t index = 0; index < c.sizes.size(); ++index) {
      // Each photo gets its own subfolder, so the search has to descend, and the upper-case
      // extension has to match *.jpg.
      machine.tree.fileSystem.AddFile("C:\\DATA\\SUB" + std::to_string(index) + "\\photo.JPG",
                                      c.sizes[index]);
    }
    auto window = machine.CreateWindow();
    window->DirTree->SelectPath("C:\\DATA\\");
    window->edFilter->addItem("Images (*.jpg)");
    // Index 0 is the built-in filter, so the entry just added is 1.
    window->edFilter->setCurrentIndex(1);

    window->mnRecherche->trigger();

    EXPECT_EQ(window->StatusBar->Text(), c.summary);
    EXPECT_EQ(window->Results->Count(), c.sizes.size());
    EXPECT_EQ(window->mnDetruire->isEnabled(), !c.sizes.empty()) << c.summary;
    EXPECT_EQ(window->mnSelectAll->isEnabled(), !c.sizes.empty()) << c.summary;
    EXPECT_EQ(window->mnInvert->isEnabled(), !c.sizes.empty()) << c.summary;
    EXPECT_TRUE(machine.messages.Messages().empty());
    EXPECT_EQ(window->Busy(), ui::BusyState::Idle);
    EXPECT_TRUE(window->edFilter->isEnabled());
    EXPECT_TRUE(window->DirTree->isEnabled());
    // 0 is the cursor at rest; the test of a running search sees 1.
    EXPECT_EQ(window->Cursors().Current(), 0);
  }
}

TEST_F(SearchCommandTest, ASearchThatCannotStartWarnsAndKeepsThePreviousResults) {
  m_machine.tree.fileSystem.AddFile("C:\\DATA\\A\\Thumbs.db", 100);
  m_machine.tree.fileSystem.AddFile("C:\\DATA\\B\\thumbs.db", 23);
  m_machine.tree.fileSystem.AddDrive('D', platform::DriveFixed, "PHOTOS");
  m_machine.tree.fileSystem.AddFolder("D:\\ALBUM");
  m_machine.tree.fileSystem.AddDrive('F', platform::DriveFixed, "DIVERS");
  m_machine.tree.fileSystem.AddFolder("F:\\rlo\u202Etxt.exe");
  m_machine.tree.fileSystem.AddDriveWithoutMedium('E', platform::DriveFixed);
  // The sizes 100 and 23 add up to 123.
  const std::string previousSummary = "Opération terminée : 2 fichiers dans 123 octets";

  // prepare runs after a good search and spoils just one thing, so the warning can be tied to that
  // cause.
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::string warning;
  };
  const std::vector<Case> cases{
      {"no medium", [&] { Window().DirTree->setCurrentItem(Window().DirTree->FindNode("E:\\")); },
       "\n\rL'unité E: n'est pas disponible"},
      {"folder gone",
       [&] {
         // The folder is selected while it still exists and the medium is changed afterwards. In
         // the other order there would be no such folder to select.
         Window().DirTree->SelectPath("D:\\ALBUM\\");
         m_machine.tree.fileSystem.ChangeMedium('D', 0x1234);
       },
       "\n\rLe dossier D:\\ALBUM\\ n'est pas disponible"},
      // The name is shown with its right-to-left override visible: it cannot reverse the text.
      {"folder gone, its name built to mislead",
       [&] {
         Window().DirTree->SelectPath("F:\\rlo\u202Etxt.exe\\");
         m_machine.tree.fileSystem.ChangeMedium('F', 0x1234);
       },
       "\n\rLe dossier F:\\rlo‹U+202E›txt.exe\\ n'est pas disponible"},
      {"no pattern", [&] { SelectFilter("Sans motif"); }, "\n\rLe filtre () n'est pas valide"},
  };
  for (const Case& c : cases) {
    // Each case starts with a good search under the built-in filter. This gives known results to
    // keep and undoes the selection made by the case before.
    Window().DirTree->SelectPath("C:\\DATA\\");
    Window().edFilter->setCurrentIndex(0);
    Window().mnRecherche->trigger();
    ASSERT_EQ(Window().StatusBar->Text(), previousSummary);
    const std::vector<std::string> previous = EntryTexts(*Window().Results);
    c.prepare();
    // Messages pile up over the cases in the one machine, so only those added after this point are
    // compared.
    const std::size_t messagesBefore = Messages().size();

    Window().mnRecherche->trigger();

    EXPECT_EQ(std::vector<Message>(Messages().begin() + messagesBefore, Messages().end()),
              (std::vector<Message>{{Kind::Warn, c.warning}}))
        << c.name;
    EXPECT_EQ(EntryTexts(*Window().Results), previous) << c.name;
    EXPECT_EQ(Window().StatusBar->Text(), previousSummary) << c.name;
    // The two earlier entries are still listed, so the commands that work on the list must stay
    // usable.
    ExpectListCommandsEnabled(true);
    EXPECT_EQ(Window().Busy(), ui::BusyState::Idle);
  }
}

TEST_F(SearchCommandTest, NoSelectedFolderGivesTheErrorReportAndNoSummary) {
  // With no current item the tree reports "?" as its path, which is no drive. That ends in an
  // error message, not a warning, and the window must still come back to its idle state.
  Window().DirTree->setCurrentItem(nullptr);
  ASSERT_EQ(Window().DirTree->GetSelectedPath(), "?");

  Window().mnRecherche->trigger();

  EXPECT_EQ(Messages(), (std::vector<Message>{{Kind::Error, "L'unité n'est pas valide"}}));
  EXPECT_EQ(Window().StatusBar->Text(), "");
  EXPECT_EQ(Window().Busy(), ui::BusyState::Idle);
  EXPECT_TRUE(Window().DirTree->isEnabled());
  EXPECT_TRUE(Window().edFilter->isEnabled());
  EXPECT_EQ(Window().Cursors().Current(), 0);
}

TEST_F(SearchCommandTest, AllDrivesSearchesEachDriveRootInLetterOrder) {
  m_machine.tree.fileSystem.AddFile("C:\\Z\\thumbs.db", 1);
  m_machine.tree.fileSystem.AddDrive('D', platform::DriveFixed, "PHOTOS");
  m_machine.tree.fileSystem.AddFile("D:\\A\\thumbs.db", 2);
  m_machine.tree.fileSystem.AddDrive('F', platform::DriveRemovable, "USB");
  m_machine.tree.fileSystem.AddFile("F:\\thumbs.db", 4);
  // Declared before the watch that captures it by reference, so it outlives the callback.
  std::vector<std::string> statuses;
  WhileWindowRuns watch([&] {
    const std::string& status = Window().StatusBar->Text();
    // Only changes are recorded, so statuses[1] is the first text that differs from what the watch
    // saw at its start.
    if (statuses.empty() || statuses.back() != status) {
      statuses.push_back(status);
    }
    return false;
  });

  Window().mnAllDrive->trigger();
  EXPECT_FALSE(Window().DirTree->isEnabled());
  Window().mnRecherche->trigger();

  // F: is removable, which the tree does not offer.
  EXPECT_EQ(EntryTexts(*Window().Results),
            (std::vector<std::string>{"C:\\Z\\thumbs.db", "D:\\A\\thumbs.db"}));
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(statuses[1], "C:\\");
  // The sizes 1 and 2 make 3. Had F: been searched as well, there would be 3 files in 7 bytes.
  EXPECT_EQ(Window().StatusBar->Text(), "Opération terminée : 2 fichiers dans 3 octets");
  // The tree stays greyed because the all-drives option is still on; only the filter selector is
  // released when the search ends.
  EXPECT_FALSE(Window().DirTree->isEnabled());
  EXPECT_TRUE(Window().edFilter->isEnabled());

  // Over all drives, a filter without a pattern gives no warning, unlike the search of a single
  // folder. The search runs, finds nothing and replaces the earlier results.
  SelectFilter("Sans motif");
  Window().mnRecherche->trigger();

  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Window().Results->Count(), 0u);
  EXPECT_EQ(Window().StatusBar->Text(), "Opération terminée : Aucun fichier trouvé");
}

TEST_F(SearchCommandTest, EscapeDuringASearchAsksAndStopsOnlyWhenTheAnswerIsYes) {
  for (const bool abort : {false, true}) {
    MainFormMachine machine;
    for (const char* folder : {"A", "B", "C", "D"}) {
      machine.tree.fileSystem.AddFile(std::string("C:\\DATA\\") + folder + "\\thumbs.db", 10);
    }
    auto window = machine.CreateWindow();
    window->show();
    window->DirTree->SelectPath("C:\\DATA\\");
    // The answer is queued beforehand, since the question comes up in the middle of the search.
    machine.messages.AnswerNextConfirm(abort);
    WhileWindowRuns escape([&] {
      // The key is held back until C is being searched, so that A and B are already counted when
      // the question appears.
      if (window->StatusBar->Text() != "C:\\DATA\\C") {
        return false;
      }
      PressKey(*window, Qt::Key_Escape);
      return true;
    });

    window->mnRecherche->trigger();

    EXPECT_EQ(machine.messages.Messages(),
              (std::vector<Message>{
                  {Kind::Confirm, "\n\rVoulez-vous abandonner la recherche en cours ?"}}));
    // Stopping at C leaves the files of A and B, 2 files in 20 bytes. Going on after a "no" finds
    // those of C and D too, 4 files in 40 bytes.
    const std::size_t found = abort ? 2 : 4;
    EXPECT_EQ(window->Results->Count(), found) << abort;
    EXPECT_EQ(window->FoundCount(), static_cast<std::int64_t>(found));
    EXPECT_EQ(window->StatusBar->Text(), "Opération terminée : " + std::to_string(found) +
                                             " fichiers dans " + std::to_string(found * 10) +
                                             " octets");
  }
}

TEST_F(SearchCommandTest, EscapeOutsideASearchDoesNothing) {
  PressKey(Window(), Qt::Key_Escape);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SearchCommandTest, DuringASearchTheWindowRefusesToCloseAndStartsNoSecondSearch) {
  m_machine.tree.fileSystem.AddFile("C:\\DATA\\A\\thumbs.db", 1);
  m_machine.tree.fileSystem.AddFile("C:\\DATA\\B\\thumbs.db", 1);
  Window().DirTree->SelectPath("C:\\DATA\\");
  // These start with the opposite of what is expected below, so the test fails if the callback
  // never gets to run.
  bool closed = true;
  bool edFilterEnabled = true;
  bool treeEnabled = true;
  int cursor = 0;
  WhileWindowRuns during([&] {
    if (Window().StatusBar->Text() != "C:\\DATA\\B") {
      return false;
    }
    // All three attempts come before the state is read, so the values below also show that none of
    // them ended the search or released the controls.
    closed = Window().close();
    Window().mnQuitter->trigger();
    Window().mnRecherche->trigger();
    edFilterEnabled = Window().edFilter->isEnabled();
    treeEnabled = Window().DirTree->isEnabled();
    cursor = Window().Cursors().Current();
    return true;
  });

  Window().mnRecherche->trigger();

  EXPECT_FALSE(closed);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(edFilterEnabled);
  EXPECT_FALSE(treeEnabled);
  EXPECT_EQ(cursor, 1);
  EXPECT_TRUE(Messages().empty());
  // Each file is listed once and in order, so the second trigger neither restarted the search nor
  // added its own results.
  EXPECT_EQ(EntryTexts(*Window().Results),
            (std::vector<std::string>{"C:\\DATA\\A\\thumbs.db", "C:\\DATA\\B\\thumbs.db"}));
  EXPECT_EQ(Window().Cursors().Current(), 0);
}

}  // namespace
