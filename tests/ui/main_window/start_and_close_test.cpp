/*
 * Drives a whole main window over a machine of fakes, from start-up to close, and checks what it
 * reads, what it writes back and what it tells the user when either goes wrong. A test first puts
 * the stored files, folders, start folder and process settings in place, since the window takes
 * them up as it starts. It then opens the window, acts through its menu and tree, and closes it.
 * The results are read from the widgets, the options file on disk and the recorded messages.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <string>
#include <vector>

#include "tests/support/HangingCall.h"
#include "tests/support/MainFormMachine.h"
#include "ui/components/CheckListBox.h"

namespace {

using test_support::MainFormMachine;
using Kind = test_support::ScriptedMessageBoxes::Kind;
using Message = test_support::ScriptedMessageBoxes::Message;

// Each test gets a fixture of its own, so no options file setting or recorded message passes from
// one test to the next. The windows are locals of the test bodies and therefore go before the
// machine they run on.
class StartAndCloseTest : public testing::Test {
 protected:
  StartAndCloseTest() {
    m_machine.tree.fileSystem.AddFolder("C:\\DATA\\Photos");
    m_machine.tree.fileSystem.AddFolder("C:\\Work");
  }

  // Writes to the real disk, replacing earlier content, and leaves the fake file system unaware of
  // the file: tests that need it known there also call AddFile. The ASSERT leaves this helper
  // alone, so after a failed open the test is marked failed but its body goes on.
  void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // A missing or unreadable file gives an empty text, so the caller's check for a line fails
  // instead of stopping the test.
  QByteArray OptionsText() {
    QFile file(m_machine.OptionsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The events queued by show() are run before the window is handed over, so the checks see it
  // settled. The caller owns it.
  std::unique_ptr<ui::TMainForm> ShownWindow() {
    auto window = m_machine.CreateWindow();
    window->show();
    QApplication::processEvents();
    return window;
  }

  // Serves every window a test opens, and its messages pile up from one window to the next.
  MainFormMachine m_machine;
};

TEST_F(StartAndCloseTest, QuittingWritesTheOptionsAndThePlacement) {
  auto window = ShownWindow();
  window->DirTree->SelectPath("C:\\DATA\\Photos\\");
  // Turns on the remembering of the last folder, which is why LastFolder=1 is expected below; the
  // other options keep the values they start with.
  window->mnLastFolder->trigger();

  window->mnQuitter->trigger();

  EXPECT_FALSE(window->isVisible());
  // Paths compare without regard to case, as the machine's paths do.
  const QString text = QString::fromUtf8(OptionsText()).toUpper();
  // Entries are looked for one by one, so their order in the file is free. NormPos= is given
  // without a value: only its presence is checked.
  for (const char* line :
       {"[OPTIONS]", "LastFolder=1", "FolderName=C:\\DATA\\Photos\\", "Filters=0",
        "RemovableDisk=0", "NetworkDisk=0", "FilesChecked=1", "AllDrives=0", "AllFilters=0",
        "ReadOnlyFiles=0", "UseRecycleBin=0", "Splitter=270", "[Interface]", "NormPos="}) {
    EXPECT_TRUE(text.contains(QString(line).toUpper())) << line << "\n" << text.toStdString();
  }
  EXPECT_TRUE(m_machine.messages.Messages().empty());
}

TEST_F(StartAndCloseTest, TheStoredOptionsAreAppliedAtStartUp) {
  // Apart from ReadOnlyFiles, the switches hold the opposite of what an untouched window writes,
  // so a switch that was not read would show. LastFolder is absent, and the stored folder is
  // selected all the same.
  WriteFile(m_machine.OptionsFile(),
            "[OPTIONS]\nFolderName=c:\\work\\\nAllDrives=1\nUseRecycleBin=1\nReadOnlyFiles=0\n"
            "RemovableDisk=1\nFilesChecked=0\nFilters=1\nAllFilters=1\n");
  WriteFile(m_machine.ProgramFolder() + "/Vignetrix.ini", "[Filtres]\nImages=*.jpg\n");

  auto window = ShownWindow();

  EXPECT_EQ(QString::fromStdString(window->DirTree->GetSelectedPath()).toUpper(), "C:\\WORK\\");
  EXPECT_TRUE(window->mnAllDrive->isChecked());
  EXPECT_FALSE(window->DirTree->isEnabled());
  EXPECT_TRUE(window->mnRecycle->isChecked());
  // The recycle bin forces the read-only item on and locks it, but only in the menu: the option
  // itself keeps the stored 0.
  EXPECT_TRUE(window->mnReadOnly->isChecked());
  EXPECT_FALSE(window->mnReadOnly->isEnabled());
  EXPECT_FALSE(m_machine.options.ReadOnlyFiles);
  EXPECT_TRUE(window->DirTree->DriveTypes().Contains(dirtree::drtRemovable));
  EXPECT_FALSE(window->mnCheck->isChecked());
  EXPECT_TRUE(window->mnFilters->isEnabled());
  EXPECT_TRUE(window->mnFilters->isChecked());
  // One entry is there without any filters file; the single line of [Filtres] adds the second, at
  // index 1.
  EXPECT_EQ(window->edFilter->count(), 2);
  EXPECT_EQ(window->edFilter->itemText(1), "Images (*.jpg)");
  EXPECT_TRUE(window->mnAllFilter->isEnabled());
  EXPECT_TRUE(window->mnAllFilter->isChecked());
  // With all filters in use there is no single one to choose, so the box is locked although it is
  // filled.
  EXPECT_FALSE(window->edFilter->isEnabled());
}

// A folder named on the command line is selected instead of the remembered one; with "Mémoriser le
// dernier dossier" on, the folder selected at close is remembered, that one as any other.
TEST_F(StartAndCloseTest, AStartFolderIsSelectedAndRememberedAtClose) {
  struct Case {
    const char* startFolder;
    // Must be in upper case, as the path read from the tree is converted before the comparison.
    const char* selected;
    // Null when the folder is found and nothing is to be said.
    const char* warning;
  };
  const Case cases[] = {
      {"C:\\DATA\\Photos", "C:\\DATA\\PHOTOS\\", nullptr},
      {"c:\\data\\photos\\", "C:\\DATA\\PHOTOS\\", nullptr},
      {"C:\\", "C:\\", nullptr},
      {"C:\\Nowhere", "C:\\WORK\\", "\n\rLe dossier C:\\Nowhere n'est pas disponible"},
      {"/not/a/drive", "C:\\WORK\\", "\n\rLe dossier /not/a/drive n'est pas disponible"},
      // The name is shown with its right-to-left override visible: it cannot reverse the text.
      {"C:\\rlo\u202Etxt.exe", "C:\\WORK\\",
       "\n\rLe dossier C:\\rlo‹U+202E›txt.exe n'est pas disponible"},
  };
  for (const Case& test : cases) {
    WriteFile(m_machine.OptionsFile(), "[OPTIONS]\nLastFolder=1\nFolderName=C:\\Work\\\n");
    m_machine.startFolder = test.startFolder;
    const std::size_t earlierMessages = m_machine.messages.Messages().size();
    auto window = ShownWindow();

    EXPECT_EQ(QString::fromStdString(window->DirTree->GetSelectedPath()).toUpper(), test.selected)
        << test.startFolder;
    const std::vector<Message> expected =
        test.warning ? std::vector<Message>{{Kind::Warn, test.warning}} : std::vector<Message>{};
    // Keeps only what this window said, skipping the warnings of the earlier cases.
    const std::vector<Message> messages(m_machine.messages.Messages().begin() + earlierMessages,
                                        m_machine.messages.Messages().end());
    EXPECT_EQ(messages, expected) << test.startFolder;

    window->mnQuitter->trigger();
    EXPECT_TRUE(QString::fromUtf8(OptionsText())
                    .toUpper()
                    .contains(QString("FolderName=%1\n").arg(test.selected).toUpper()))
        << test.startFolder << "\n"
        << OptionsText().toStdString();
  }
}

// A share that does not answer holds the window no longer than the tree would wait for it: the
// folder named on it is given up as a missing one is.
TEST_F(StartAndCloseTest, AStartFolderOnAShareThatDoesNotAnswerIsGivenUp) {
  m_machine.tree.fileSystem.AddDrive('D', platform::DriveFixed, "SHARE");
  m_machine.tree.fileSystem.AddFolder("D:\\Photos");
  m_machine.tree.fileSystem.MarkMayHang('D');
  const test_support::HangingCall hang;
  m_machine.tree.fileSystem.HangPathQueries("D:\\Photos", hang);
  WriteFile(m_machine.OptionsFile(), "[OPTIONS]\nLastFolder=1\nFolderName=C:\\Work\\\n");
  m_machine.startFolder = "D:\\Photos";

  auto window = ShownWindow();
  // The window came up while the call was still held, so it cannot have waited for the answer.
  // Letting go now allows the blocked thread to finish.
  hang.Release();

  EXPECT_EQ(QString::fromStdString(window->DirTree->GetSelectedPath()).toUpper(), "C:\\WORK\\");
  const std::vector<Message> expected{
      {Kind::Warn, "\n\rLe dossier D:\\Photos n'est pas disponible"}};
  EXPECT_EQ(m_machine.messages.Messages(), expected);
  // The window goes first, then the tree's threads are waited for, so that none still uses the
  // fakes when the fixture is destroyed.
  window.reset();
  m_machine.tree.AwaitTreeThreads();
}

TEST_F(StartAndCloseTest, AFolderChosenAfterTheStartFolderIsRemembered) {
  // Three folders compete here: the remembered one, the start folder, and the one selected
  // afterwards, which is the one to be stored.
  WriteFile(m_machine.OptionsFile(), "[OPTIONS]\nLastFolder=1\nFolderName=C:\\Work\\\n");
  m_machine.startFolder = "C:\\DATA\\Photos";
  auto window = ShownWindow();
  window->DirTree->SelectPath("C:\\DATA\\");

  window->mnQuitter->trigger();

  EXPECT_TRUE(QString::fromUtf8(OptionsText()).contains("FolderName=C:\\DATA\\"))
      << OptionsText().toStdString();
}

TEST_F(StartAndCloseTest, AnEmptyStoredFolderLeavesTheTreeAsItIsAndTheOtherOptionsApplied) {
  // AllDrives comes after the empty entry and must still take effect.
  WriteFile(m_machine.OptionsFile(), "[OPTIONS]\nFolderName=\nAllDrives=1\n");

  auto window = ShownWindow();

  EXPECT_TRUE(m_machine.messages.Messages().empty());
  EXPECT_EQ(window->DirTree->GetSelectedPath(), "C:\\");
  EXPECT_TRUE(window->mnAllDrive->isChecked());
}

TEST_F(StartAndCloseTest, AnInstalledCopyKeepsItsIniFilesInTheUsersSettingsFolder) {
  m_machine.tree.process.SetProgramFolderWritable(false);
  m_machine.tree.process.SetUserSettingsFolder("C:\\TEMP");
  // The fake C:\TEMP is this temporary folder on disk, so the window finds the file under the name
  // C:\TEMP\Vignetrix.cfg.
  WriteFile(m_machine.TemporaryFolder() + "/Vignetrix.cfg", "[OPTIONS]\nAllDrives=1\n");
  auto window = ShownWindow();
  EXPECT_EQ(window->OptionsFilePath(), "C:\\TEMP\\Vignetrix.cfg");
  EXPECT_EQ(window->FiltersFilePath(), "C:\\TEMP\\Vignetrix.ini");
  EXPECT_TRUE(window->mnAllDrive->isChecked());

  window->close();

  EXPECT_FALSE(QFile::exists(m_machine.OptionsFile()));
  QFile file(m_machine.TemporaryFolder() + "/Vignetrix.cfg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file prepared above had no Splitter entry, so finding one proves that the close rewrote
  // it.
  EXPECT_TRUE(file.readAll().contains("Splitter=270"));
}

// A copy in /tmp may find files that anyone could have put beside it: they are named on standard
// error and never read, and the options go to the user's own folder.
TEST_F(StartAndCloseTest, SettingsFilesAnotherUserCouldHaveWrittenAreNamedAndNotRead) {
  // Both files hold settings that would show in the window if they were read: a checked item, an
  // enabled filter menu and a second filter.
  WriteFile(m_machine.OptionsFile(), "[OPTIONS]\nAllDrives=1\nFilters=1\n");
  WriteFile(m_machine.ProgramFolder() + "/Vignetrix.ini", "[Filtres]\nDocuments=*\n");
  // The content lies on the real disk; these calls make the same two files exist for the fake file
  // system too.
  m_machine.tree.fileSystem.AddFile("C:\\PROGRAM\\Vignetrix.cfg");
  m_machine.tree.fileSystem.AddFile("C:\\PROGRAM\\Vignetrix.ini");
  m_machine.tree.process.DistrustFile("C:\\PROGRAM\\Vignetrix.cfg",
                                      {platform::DistrustReason::WritableByOthers, ""});
  m_machine.tree.process.DistrustFile("C:\\PROGRAM\\Vignetrix.ini",
                                      {platform::DistrustReason::OwnedByOther, ""});
  m_machine.tree.process.SetUserSettingsFolder("C:\\TEMP");

  auto window = ShownWindow();

  EXPECT_FALSE(window->mnAllDrive->isChecked());
  EXPECT_FALSE(window->mnFilters->isEnabled());
  EXPECT_EQ(window->edFilter->count(), 1);
  EXPECT_EQ(window->OptionsFilePath(), "C:\\TEMP\\Vignetrix.cfg");
  // The options file is reported before the filters file, each with the wording of its own reason,
  // and no message box opens.
  EXPECT_EQ(m_machine.problems,
            (std::vector<std::string>{
                "le fichier des options « C:\\PROGRAM\\Vignetrix.cfg » est ignoré : d'autres "
                "utilisateurs peuvent le modifier",
                "le fichier des filtres « C:\\PROGRAM\\Vignetrix.ini » est ignoré : il "
                "appartient à un autre utilisateur"}));
  EXPECT_TRUE(m_machine.messages.Messages().empty());
}

// A portable copy reads the options file it carries even when it may not write it; the close
// then says it could not write it, and leaves it as it was.
TEST_F(StartAndCloseTest, AReadOnlyOptionsFileBesideTheProgramIsReadAndItsFailedSaveReported) {
  WriteFile(m_machine.OptionsFile(), "[OPTIONS]\nAllDrives=1\n");
  // Done after the file is written, since it takes away the right to write it. The fake process is
  // told the same below.
  QFile::setPermissions(m_machine.OptionsFile(), QFile::ReadOwner | QFile::ReadGroup);
  m_machine.tree.fileSystem.AddFile("C:\\PROGRAM\\Vignetrix.cfg");
  m_machine.tree.process.SetProgramFileReadOnly("Vignetrix.cfg");

  auto window = ShownWindow();
  EXPECT_TRUE(window->mnAllDrive->isChecked());
  window->close();

  EXPECT_EQ(
      m_machine.messages.Messages(),
      (std::vector<Message>{{Kind::Error, "Impossible d'écrire dans C:\\PROGRAM\\Vignetrix.cfg"}}));
  EXPECT_EQ(OptionsText(), "[OPTIONS]\nAllDrives=1\n");
}

// An installed copy whose user has no settings folder it can keep writes nothing beside itself,
// where whoever runs it next would find the options, and says so at close.
TEST_F(StartAndCloseTest, AnInstalledCopyThatCannotKeepItsOptionsSaysSo) {
  struct Case {
    const char* userFolder;
    const char* error;
  };
  // With no settings folder at all, the message can name only the bare file; with one that cannot
  // be written, it gives the full path.
  const Case cases[] = {
      {"", "Impossible d'écrire dans Vignetrix.cfg"},
      {"C:\\HOME\\.config\\Vignetrix",
       "Impossible d'écrire dans C:\\HOME\\.config\\Vignetrix\\Vignetrix.cfg"},
  };
  // The program folder stays writable here, so it is this file that marks the copy as installed
  // and keeps the options out of that folder.
  m_machine.tree.fileSystem.AddFile("C:\\share\\vignetrix\\installed");
  for (const Case& test : cases) {
    m_machine.tree.process.SetUserSettingsFolder(test.userFolder);
    const std::size_t earlierMessages = m_machine.messages.Messages().size();
    auto window = ShownWindow();

    window->close();

    const std::vector<Message> messages(m_machine.messages.Messages().begin() + earlierMessages,
                                        m_machine.messages.Messages().end());
    EXPECT_EQ(messages, (std::vector<Message>{{Kind::Error, test.error}})) << test.userFolder;
    EXPECT_FALSE(QFile::exists(m_machine.OptionsFile())) << test.userFolder;
  }
}

TEST_F(StartAndCloseTest, AFailedSaveIsReportedAndTheWindowClosesAnyway) {
  // No folder of the machine holds this program folder: nothing can be written there.
  m_machine.tree.process.SetExecutablePath("C:\\ELSEWHERE\\Vignetrix.exe");
  auto window = ShownWindow();

  // close() returns true only if the window accepted it, so the failed save did not hold it back.
  EXPECT_TRUE(window->close());

  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(m_machine.messages.Messages(),
            (std::vector<Message>{
                {Kind::Error, "Impossible d'écrire dans C:\\ELSEWHERE\\Vignetrix.cfg"}}));
}

}  // namespace
