/*
 * Answers questions about the running process from plain fields instead of asking the system. The
 * overrides read the fields at each call, so whatever a setter changes shows from the next
 * question on. A test that sets nothing gets a modern system with a writable program folder and no
 * arguments.
 */
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Process.h"

namespace test_support {

// A process whose facts a test sets.
class FakeProcess : public platform::Process {
 public:
  explicit FakeProcess(std::string currentDirectory = "C:\\")
      : m_currentDirectory(std::move(currentDirectory)) {}

  std::string ExecutablePath() override { return m_executablePath; }
  std::vector<std::string> Arguments() override { return m_arguments; }
  std::string CurrentDirectory() override { return m_currentDirectory; }
  std::string TemporaryFolder() override { return m_temporaryFolder; }
  bool IsModernSystem() override { return m_modernSystem; }
  // Both conditions must hold: a read-only folder refuses every name, and a writable one still
  // refuses the names given to SetProgramFileReadOnly. Names are compared exactly, case included.
  bool CanWriteProgramFolder(const std::string& fileName) override {
    return m_programFolderWritable && m_readOnlyProgramFiles.count(fileName) == 0;
  }
  std::string UserSettingsFolder() override { return m_userSettingsFolder; }
  // Every file is trusted but those a test distrusts.
  platform::SettingsFileTrust TrustSettingsFile(const std::string& dosPath) override {
    // The path must be spelled as it was given to DistrustFile; one that differs only in case is
    // not found and gets the default-constructed trust.
    const auto distrusted = m_distrustedFiles.find(dosPath);
    return distrusted == m_distrustedFiles.end() ? platform::SettingsFileTrust{}
                                                 : distrusted->second;
  }

  void SetCurrentDirectory(std::string path) { m_currentDirectory = std::move(path); }
  void SetExecutablePath(std::string path) { m_executablePath = std::move(path); }
  void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
  void SetProgramFolderWritable(bool writable) { m_programFolderWritable = writable; }
  // A name added here stays refused for the life of the object, even after
  // SetProgramFolderWritable(true).
  void SetProgramFileReadOnly(const std::string& fileName) {
    m_readOnlyProgramFiles.insert(fileName);
  }
  void SetUserSettingsFolder(std::string folder) { m_userSettingsFolder = std::move(folder); }
  // A second call for the same path replaces the trust set before.
  void DistrustFile(const std::string& dosPath, platform::SettingsFileTrust trust) {
    m_distrustedFiles[dosPath] = std::move(trust);
  }
  void SetModernSystem(bool modern) { m_modernSystem = modern; }

 private:
  std::string m_currentDirectory;
  std::string m_executablePath = "C:\\PROGRAM\\Vignetrix.exe";
  std::vector<std::string> m_arguments;
  std::string m_temporaryFolder = "C:\\TEMP\\";
  bool m_programFolderWritable = true;
  std::set<std::string> m_readOnlyProgramFiles;
  std::string m_userSettingsFolder = "C:\\HOME\\.config\\Vignetrix";
  std::map<std::string, platform::SettingsFileTrust> m_distrustedFiles;
  bool m_modernSystem = true;
};

}  // namespace test_support
