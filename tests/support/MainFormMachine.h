#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Options.h"
#include "tests/support/DirTreeMachine.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "ui/main_window/MainForm.h"

namespace test_support {

// The machine a main window runs on in tests: the fake drives of DirTreeMachine (C: fixed), the
// scripted message boxes, and a real temporary folder that holds the program folder
// "C:\PROGRAM\" (the INI files) and the temporary folder "C:\TEMP\".
class MainFormMachine {
 public:
  MainFormMachine() {
    tree.fileSystem.AddDrive('C', platform::DriveFixed, "SYSTEM");
    QDir(m_disk.path()).mkpath("PROGRAM");
    QDir(m_disk.path()).mkpath("TEMP");
  }

  // The window, created as the program creates it: its creation handler has run.
  std::unique_ptr<ui::TMainForm> CreateWindow() {
    ui::MainFormMachine machine{
        tree.Machine(),
        [this](const std::string& dosPath) { return ToUnixPath(dosPath); },
        &registry,
        &messages,
        sendInterval,
        // The workers use the fakes of the window.
        [this] {
          return ui::WorkerPlatform{
              std::shared_ptr<platform::FileSystem>(m_workerUses, &tree.fileSystem),
              std::shared_ptr<platform::Shell>(m_workerUses, &tree.shell)};
        },
        startFolder,
        [this](const std::string& problem) { problems.push_back(problem); },
    };
    return std::make_unique<ui::TMainForm>(machine, options);
  }

  // "C:\PROGRAM\..." and "C:\TEMP\..." lie in the real temporary folder; nothing else does.
  std::optional<std::string> ToUnixPath(const std::string& dosPath) const {
    for (const char* folder : {"PROGRAM", "TEMP"}) {
      const std::string prefix = std::string("C:\\") + folder;
      if (dosPath.compare(0, prefix.size(), prefix) == 0 &&
          (dosPath.size() == prefix.size() || dosPath[prefix.size()] == '\\')) {
        std::string rest = dosPath.substr(prefix.size());
        for (char& character : rest) {
          character = character == '\\' ? '/' : character;
        }
        return (m_disk.path() + "/" + folder).toStdString() + rest;
      }
    }
    return std::nullopt;
  }

  // Waits until no worker the window started still uses the fakes: the last one has ended.
  void AwaitWorkers() const {
    while (m_workerUses.use_count() > 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  QString ProgramFolder() const { return m_disk.path() + "/PROGRAM"; }
  QString TemporaryFolder() const { return m_disk.path() + "/TEMP"; }
  QString OptionsFile() const { return ProgramFolder() + "/Vignetrix.cfg"; }

  DirTreeMachine tree;
  ScriptedMessageBoxes messages;
  FakeRegistry registry;
  core::Options options;
  // The folder named on the program's command line.
  std::string startFolder;
  // What the window reported on standard error, line by line.
  std::vector<std::string> problems;
  // How often a worker sends its progress to the window. Zero: every folder or file is shown, so
  // that a test acts at a chosen one.
  std::chrono::microseconds sendInterval{0};

 private:
  QTemporaryDir m_disk;
  std::shared_ptr<int> m_workerUses = std::make_shared<int>();
};

}  // namespace test_support
