#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/HangingCall.h"
#include "tests/support/MainFormMachine.h"
#include "tests/support/ResultListTexts.h"
#include "tests/support/WindowDriving.h"
#include "ui/components/ResultListModel.h"
#include "ui/components/ScreenCursors.h"
#include "ui/components/StatusBar.h"
#include "ui/main_window/DriveRootProbe.h"

// The window while its search or deletion waits on a drive that stopped answering: it keeps
// running its events, gives the search up on Escape and the deletion for a new list or at close,
// and never takes a late answer.
namespace {

using test_support::ChooseMenuItem;
using test_support::EntryTexts;
using test_support::HangingCall;
using test_support::MainFormMachine;
using test_support::PressKey;
using test_support::WhileWindowRuns;
using Kind = test_support::ScriptedMessageBoxes::Kind;
using Message = test_support::ScriptedMessageBoxes::Message;

const Message AbortQuestion{Kind::Confirm, "\n\rVoulez-vous abandonner la recherche en cours ?"};

struct HungSearch {
  HungSearch() {
    machine.tree.fileSystem.AddFile("C:\\DATA\\A\\thumbs.db", 10);
    machine.tree.fileSystem.AddFile("C:\\DATA\\B\\thumbs.db", 20);
    machine.tree.fileSystem.AddFile("C:\\DATA\\C\\thumbs.db", 40);
    machine.tree.fileSystem.HangListing("C:\\DATA\\B", hang);
    window = machine.CreateWindow();
    window->show();
    window->DirTree->SelectPath("C:\\DATA\\");
  }

  // A search abandoned in the hanging call ends once it answers, before the fakes go.
  ~HungSearch() {
    hang.Release();
    machine.AwaitWorkers();
  }

  HangingCall hang;
  MainFormMachine machine;
  std::unique_ptr<ui::TMainForm> window;
};

TEST(WindowWorkerTest, EscapeWhileAListingHangsAsksAndYesEndsTheSearchAtOnce) {
  for (const bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "Oui" : "Non");
    HungSearch search;
    ui::TMainForm& window = *search.window;
    search.machine.messages.AnswerNextConfirm(abort);
    bool closed = true;
    WhileWindowRuns whileHung([&] {
      if (search.hang.Calls() == 0) {
        return false;
      }
      closed = window.close();
      window.mnQuitter->trigger();
      PressKey(window, Qt::Key_Escape);
      if (!abort) {
        search.hang.Release();
      }
      return true;
    });

    window.mnRecherche->trigger();

    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(search.machine.messages.Messages(), std::vector<Message>{AbortQuestion});
    const std::vector<std::string> found =
        abort ? std::vector<std::string>{"C:\\DATA\\A\\thumbs.db"}
              : std::vector<std::string>{"C:\\DATA\\A\\thumbs.db", "C:\\DATA\\B\\thumbs.db",
                                         "C:\\DATA\\C\\thumbs.db"};
    EXPECT_EQ(EntryTexts(*window.Results), found);
    EXPECT_EQ(window.StatusBar->Text(), abort ? "Opération terminée : 1 fichier dans 10 octets"
                                              : "Opération terminée : 3 fichiers dans 70 octets");
    EXPECT_EQ(window.Busy(), ui::BusyState::Idle);
    EXPECT_EQ(window.Cursors().Current(), 0);
    EXPECT_TRUE(window.DirTree->isEnabled());

    // The listing answers late: the abandoned search shows nothing of it.
    search.hang.Release();
    QTest::qWait(50);
    EXPECT_EQ(EntryTexts(*window.Results), found);
  }
}

// The search is abandoned while a listing hangs, and the window goes. When the listing answers at
// last, the worker drops what it read without a call to the locale the window had lent it.
TEST(WindowWorkerTest, ASearchThatAnswersAfterTheWindowWentLeavesItsLocaleAlone) {
  HungSearch search;
  // Letters met for the first time are lower-cased by the locale.
  search.machine.tree.fileSystem.AddFile("C:\\DATA\\B\\Été.jpg", 1);
  search.machine.messages.AnswerNextConfirm(true);
  WhileWindowRuns whileHung([&] {
    if (search.hang.Calls() == 0) {
      return false;
    }
    PressKey(*search.window, Qt::Key_Escape);
    return true;
  });
  search.window->mnRecherche->trigger();
  ASSERT_EQ(EntryTexts(*search.window->Results),
            std::vector<std::string>{"C:\\DATA\\A\\thumbs.db"});

  search.window.reset();
  search.machine.tree.locale.Retire();
  search.hang.Release();
  search.machine.AwaitWorkers();
  EXPECT_EQ(search.machine.tree.locale.CallsOnceRetired(), 0);
}

TEST(WindowWorkerTest, TheEveryDriveSearchLeavesOutADriveWhoseRootDoesNotAnswer) {
  MainFormMachine machine;
  machine.tree.fileSystem.AddFile("C:\\thumbs.db", 1);
  machine.tree.fileSystem.AddDrive('D', platform::DriveFixed, "SHARE");
  machine.tree.fileSystem.AddFile("D:\\thumbs.db", 2);
  machine.tree.fileSystem.AddDrive('E', platform::DriveFixed, "DATA");
  machine.tree.fileSystem.AddFile("E:\\thumbs.db", 4);
  auto window = machine.CreateWindow();
  window->show();
  window->mnAllDrive->trigger();
  // D: stops answering once the tree has shown it; the tree, should it look again, waits a
  // limited time.
  machine.tree.fileSystem.MarkMayHang('D');
  const HangingCall hang;
  machine.tree.fileSystem.HangListing("D:", hang);

  window->mnRecherche->trigger();

  EXPECT_EQ(EntryTexts(*window->Results),
            (std::vector<std::string>{"C:\\thumbs.db", "E:\\thumbs.db"}));
  EXPECT_EQ(window->StatusBar->Text(), "Opération terminée : 2 fichiers dans 5 octets");
  hang.Release();
}

// Only a drive that may hang (a share, a file system served by a process) is given a time to list
// its root: a local disk is searched however long it takes, as one waking from standby. A drive
// whose root is missing is passed over in silence.
TEST(WindowWorkerTest, TheEveryDriveSearchWaitsForALocalDriveHoweverSlow) {
  MainFormMachine machine;
  machine.tree.fileSystem.AddFile("C:\\thumbs.db", 1);
  machine.tree.fileSystem.AddDrive('D', platform::DriveFixed, "SLOW");
  machine.tree.fileSystem.AddFile("D:\\thumbs.db", 2);
  machine.tree.fileSystem.AddDriveWithoutMedium('E', platform::DriveFixed);
  machine.tree.fileSystem.AddDrive('F', platform::DriveFixed, "DATA");
  machine.tree.fileSystem.AddFile("F:\\thumbs.db", 4);
  auto window = machine.CreateWindow();
  window->show();
  window->mnAllDrive->trigger();
  const HangingCall slowRoot;
  machine.tree.fileSystem.HangListing("D:", slowRoot);
  QElapsedTimer listing;
  WhileWindowRuns answerLate([&] {
    if (slowRoot.Calls() == 0) {
      return false;
    }
    if (!listing.isValid()) {
      listing.start();
    }
    // Well past the time a drive that may hang is given.
    if (listing.elapsed() < 2 * platform::HangingCallWait.count()) {
      return false;
    }
    slowRoot.Release();
    return true;
  });

  window->mnRecherche->trigger();

  EXPECT_EQ(EntryTexts(*window->Results),
            (std::vector<std::string>{"C:\\thumbs.db", "D:\\thumbs.db", "F:\\thumbs.db"}));
  EXPECT_EQ(window->StatusBar->Text(), "Opération terminée : 3 fichiers dans 7 octets");
  EXPECT_TRUE(machine.messages.Messages().empty());
  slowRoot.Release();
  machine.AwaitWorkers();
}

// While a search waits in a folder, the menu brings in the external filters, turns on every
// filter and stops checking new entries: the files found before keep their check mark, and the
// folders searched after follow the menu.
TEST(WindowWorkerTest, OptionsChangedDuringASearchApplyToTheFoldersSearchedAfter) {
  MainFormMachine machine;
  // What is found reaches the window only when the search ends.
  machine.sendInterval = std::chrono::hours(1);
  {
    QFile filters(machine.ProgramFolder() + "/Vignetrix.ini");
    ASSERT_TRUE(filters.open(QIODevice::WriteOnly));
    filters.write("[Filtres]\nImages=*.jpg\n");
  }
  for (const char* folder : {"A", "C"}) {
    machine.tree.fileSystem.AddFile(std::string("C:\\DATA\\") + folder + "\\thumbs.db", 1);
    machine.tree.fileSystem.AddFile(std::string("C:\\DATA\\") + folder + "\\photo.jpg", 1);
  }
  machine.tree.fileSystem.AddFolder("C:\\DATA\\B");
  const HangingCall hang;
  machine.tree.fileSystem.HangListing("C:\\DATA\\B", hang);
  auto window = machine.CreateWindow();
  window->show();
  window->DirTree->SelectPath("C:\\DATA\\");
  ASSERT_FALSE(window->mnAllFilter->isEnabled());
  WhileWindowRuns changeOptions([&] {
    if (hang.Calls() == 0) {
      return false;
    }
    ChooseMenuItem(*window, "mnFilters");
    ChooseMenuItem(*window, "mnAllFilter");
    ChooseMenuItem(*window, "mnCheck");
    hang.Release();
    return true;
  });

  window->mnRecherche->trigger();

  std::vector<std::pair<std::string, bool>> entries;
  for (std::size_t index = 0; index < window->Results->Count(); ++index) {
    entries.emplace_back(window->Results->Text(index), window->Results->Checked(index));
  }
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{
                         {"C:\\DATA\\A\\thumbs.db", true},
                         {"C:\\DATA\\C\\thumbs.db", false},
                         {"C:\\DATA\\C\\photo.jpg", false},
                     }));
  machine.AwaitWorkers();
}

struct DeletionWindow {
  explicit DeletionWindow(bool recycle) {
    machine.options.UseRecycleBin = recycle;
    window = machine.CreateWindow();
    window->show();
    for (const char* name : {"1.db", "2.db", "3.db", "4.db"}) {
      const std::string path = std::string("C:\\DATA\\") + name;
      machine.tree.fileSystem.AddFile(path, 1);
      window->Results->Append(path, true);
    }
    window->mnDetruire->setEnabled(true);
  }

  // A deletion the window gave up may still be on its way out: it ends before the fakes go.
  ~DeletionWindow() { machine.AwaitWorkers(); }

  bool Exists(const char* name) {
    return machine.tree.fileSystem.Find(std::string("C:\\DATA\\") + name) != nullptr;
  }

  MainFormMachine machine;
  std::unique_ptr<ui::TMainForm> window;
};

const Message NewListQuestion{Kind::Confirm,
                              "La liste contient 3 fichiers non détruits\n\rVoulez-vous effacer "
                              "la liste ?"};

// Chooses "Détruire les fichiers sélectionnés", and once `hang` holds a call, runs `whileHung`
// among the window's events. A window still deleting at its next pass waits for the hung call: the
// call is then let go, so that the test ends, and the answer is true.
bool DeletionWaitsForTheHungCall(ui::TMainForm& window, const HangingCall& hang,
                                 const std::function<void()>& whileHung) {
  bool acted = false;
  bool waited = false;
  WhileWindowRuns afterTheCallHung([&] {
    if (!acted) {
      if (hang.Calls() > 0) {
        whileHung();
        acted = true;
      }
      return false;
    }
    waited = window.Busy() == ui::BusyState::Deleting;
    hang.Release();
    return true;
  });
  ChooseMenuItem(window, "mnDetruire");
  return waited;
}

// "Nouveau" while a file's deletion hangs: the window asks, empties the list and is ready at once;
// the summary counts the file it saw leave, not the one whose call has not answered. That call
// answers later and nothing after it is touched.
TEST(WindowWorkerTest, ANewListDuringAHungDeletionEndsItAtOnce) {
  DeletionWindow deletion(false);
  ui::TMainForm& window = *deletion.window;
  const HangingCall hang;
  deletion.machine.tree.fileSystem.HangDeletion("C:\\DATA\\2.db", hang);
  deletion.machine.messages.AnswerNextConfirm(true);
  std::string statusWhileHung;

  const bool waited = DeletionWaitsForTheHungCall(window, hang, [&] {
    statusWhileHung = window.StatusBar->Text();
    deletion.machine.messages.AnswerNextConfirm(true);
    ChooseMenuItem(window, "mnNouveau");
  });

  EXPECT_FALSE(waited);
  EXPECT_EQ(statusWhileHung, "C:\\DATA\\2.db");
  EXPECT_EQ(deletion.machine.messages.Messages().back(), NewListQuestion);
  EXPECT_EQ(window.Results->Count(), 0u);
  EXPECT_EQ(window.StatusBar->Text(), "Opération terminée : 1 fichier supprimé");
  EXPECT_EQ(window.Busy(), ui::BusyState::Idle);
  hang.Release();
  deletion.machine.AwaitWorkers();
  EXPECT_FALSE(deletion.Exists("1.db"));
  EXPECT_FALSE(deletion.Exists("2.db"));
  EXPECT_TRUE(deletion.Exists("3.db"));
  EXPECT_TRUE(deletion.Exists("4.db"));
}

// A search has listed three files, and the call that deletes the first one, or moves it to the
// trash, never answers until the test lets it, as on a share whose server took the request and
// went silent.
struct StuckDeletion {
  explicit StuckDeletion(bool recycle) {
    for (const char* folder : {"A", "B", "C"}) {
      machine.tree.fileSystem.AddFile(FilePath(folder), 10);
    }
    machine.options.UseRecycleBin = recycle;
    window = machine.CreateWindow();
    window->show();
    window->DirTree->SelectPath("C:\\DATA\\");
    window->mnRecherche->trigger();
    machine.tree.fileSystem.HangDeletion(FilePath("A"), hang);
    machine.messages.AnswerNextConfirm(true);
  }

  // The call answers at last, before the fakes go.
  ~StuckDeletion() {
    hang.Release();
    machine.AwaitWorkers();
  }

  static std::string FilePath(const char* folder) {
    return std::string("C:\\DATA\\") + folder + "\\thumbs.db";
  }
  bool Exists(const char* folder) {
    return machine.tree.fileSystem.Find(FilePath(folder)) != nullptr;
  }
  // The window takes the keys: its menu's shortcuts work.
  bool Activate() {
    QApplication::setActiveWindow(window.get());
    return QTest::qWaitForWindowActive(window.get());
  }
  void PressControl(Qt::Key key) { QTest::keyClick(window.get(), key, Qt::ControlModifier); }

  HangingCall hang;
  MainFormMachine machine;
  std::unique_ptr<ui::TMainForm> window;
  const std::vector<std::string> listed{FilePath("A"), FilePath("B"), FilePath("C")};
};

// Ctrl+N and "Oui" while the first file's call hangs: the window empties the list and is ready at
// once, and a new search lists the files again. When the call answers at last, the deletion goes
// no further and leaves the new list as it is.
TEST(WindowWorkerTest, ANewListGivesUpADeletionStuckInACall) {
  for (const bool recycle : {false, true}) {
    SCOPED_TRACE(recycle ? "trash" : "permanent");
    StuckDeletion deletion(recycle);
    ui::TMainForm& window = *deletion.window;
    ASSERT_EQ(EntryTexts(*window.Results), deletion.listed);
    ASSERT_TRUE(deletion.Activate());

    const bool waited = DeletionWaitsForTheHungCall(window, deletion.hang, [&] {
      deletion.machine.messages.AnswerNextConfirm(true);
      deletion.PressControl(Qt::Key_N);
    });

    EXPECT_FALSE(waited);
    EXPECT_EQ(deletion.machine.messages.Messages().back(), NewListQuestion);
    EXPECT_EQ(window.Results->Count(), 0u);
    EXPECT_EQ(window.Busy(), ui::BusyState::Idle);
    EXPECT_EQ(window.Cursors().Current(), 0);
    deletion.PressControl(Qt::Key_F);
    EXPECT_EQ(EntryTexts(*window.Results), deletion.listed);
    const std::string summary = "Opération terminée : 3 fichiers dans 30 octets";
    EXPECT_EQ(window.StatusBar->Text(), summary);

    deletion.hang.Release();
    deletion.machine.AwaitWorkers();
    QTest::qWait(50);
    EXPECT_FALSE(deletion.Exists("A"));
    EXPECT_TRUE(deletion.Exists("B"));
    EXPECT_TRUE(deletion.Exists("C"));
    EXPECT_EQ(EntryTexts(*window.Results), deletion.listed);
    for (std::size_t index = 0; index < window.Results->Count(); ++index) {
      EXPECT_TRUE(window.Results->Enabled(index)) << index;
      EXPECT_FALSE(window.Results->NotRemoved(index)) << index;
    }
    EXPECT_EQ(window.StatusBar->Text(), summary);
  }
}

// Ctrl+Q and "Oui" while the first file's call hangs: the window closes at once. It goes, and when
// the call answers at last, the deletion goes no further.
TEST(WindowWorkerTest, ClosingGivesUpADeletionStuckInACall) {
  for (const bool recycle : {false, true}) {
    SCOPED_TRACE(recycle ? "trash" : "permanent");
    StuckDeletion deletion(recycle);
    ui::TMainForm& window = *deletion.window;
    ASSERT_TRUE(deletion.Activate());

    const bool waited = DeletionWaitsForTheHungCall(window, deletion.hang, [&] {
      deletion.machine.messages.AnswerNextConfirm(true);
      deletion.PressControl(Qt::Key_Q);
    });

    EXPECT_FALSE(waited);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(deletion.machine.messages.Messages().back(),
              (Message{Kind::Confirm,
                       "La liste contient 3 fichiers non détruits\n\rVoulez-vous quittez le "
                       "programme ?"}));
    EXPECT_EQ(window.Busy(), ui::BusyState::Idle);

    deletion.window.reset();
    deletion.hang.Release();
    deletion.machine.AwaitWorkers();
    EXPECT_FALSE(deletion.Exists("A"));
    EXPECT_TRUE(deletion.Exists("B"));
    EXPECT_TRUE(deletion.Exists("C"));
  }
}

// The recycle bin's pass greys each entry as its file leaves, shows that file, and stops between
// files when the list is replaced.
TEST(WindowWorkerTest, TheTrashPassShowsProgressAndStopsBetweenFiles) {
  DeletionWindow deletion(true);
  ui::TMainForm& window = *deletion.window;
  deletion.machine.messages.AnswerNextConfirm(true);
  std::vector<bool> enabledAtFirstFile;
  WhileWindowRuns progress([&] {
    if (window.Busy() != ui::BusyState::Deleting || window.StatusBar->Text() != "C:\\DATA\\1.db") {
      return false;
    }
    for (std::size_t index = 0; index < window.Results->Count(); ++index) {
      enabledAtFirstFile.push_back(window.Results->Enabled(index));
    }
    deletion.machine.messages.AnswerNextConfirm(true);
    ChooseMenuItem(window, "mnNouveau");
    return true;
  });

  ChooseMenuItem(window, "mnDetruire");

  EXPECT_EQ(enabledAtFirstFile, (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(deletion.machine.messages.Messages().back(), NewListQuestion);
  EXPECT_FALSE(deletion.Exists("1.db"));
  EXPECT_TRUE(deletion.Exists("2.db"));
  EXPECT_TRUE(deletion.Exists("3.db"));
  EXPECT_EQ(window.StatusBar->Text(), "Opération terminée : 1 fichier supprimé");
}

// The shell raises an error at the second file, as code short of memory would: the pass ends
// there without a summary, and the window shows what left before and is ready again.
TEST(WindowWorkerTest, AnErrorRaisedInTheTrashPassEndsItAndTheWindowGoesOn) {
  DeletionWindow deletion(true);
  ui::TMainForm& window = *deletion.window;
  deletion.machine.tree.fileSystem.RaiseOnDeletion("C:\\DATA\\2.db");
  deletion.machine.messages.AnswerNextConfirm(true);

  ChooseMenuItem(window, "mnDetruire");

  std::vector<bool> enabled;
  for (std::size_t index = 0; index < window.Results->Count(); ++index) {
    enabled.push_back(window.Results->Enabled(index));
  }
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, true}));
  EXPECT_FALSE(deletion.Exists("1.db"));
  EXPECT_TRUE(deletion.Exists("2.db"));
  EXPECT_TRUE(deletion.Exists("3.db"));
  EXPECT_EQ(window.Busy(), ui::BusyState::Idle);
  EXPECT_EQ(window.StatusBar->Text().find("Opération terminée"), std::string::npos);
}

}  // namespace
