#pragma once

#include <cstddef>
#include <string>

#include "cli/PrintingResultList.h"
#include "cli/Terminal.h"
#include "core/ProgressHook.h"
#include "core/SearchState.h"
#include "platform/FileSystem.h"

namespace cli {

// What a search shows on the terminal: the progress line, and on standard error each folder it
// could not read, with the reason where it is known (the window stays silent about them). Ctrl+C
// stops it.
class TerminalProgress : public core::ProgressHook {
 public:
  TerminalProgress(core::SearchState& state, ProgressLine& line, const PrintingResultList& results)
      : m_state(state), m_line(line), m_results(results) {}

  void ShowStatus(const std::string& text) override;
  void PumpMessages() override;
  void FolderNotListed(const std::string& folder, int systemError) override;
  void FolderFailed(const std::string& folder, const std::string& error) override;
  void FileNotRead(const std::string& path, int systemError) override;

  int UnreadFolders() const { return m_unreadFolders; }

 private:
  // `reason` says why, when it is known.
  void ReportUnreadFolder(const std::string& folder, const std::string& reason);

  core::SearchState& m_state;
  ProgressLine& m_line;
  const PrintingResultList& m_results;
  int m_unreadFolders = 0;
  std::string m_lastPartlyReadFolder;
};

// What a deletion reports: on standard error, each file left in place and why. The first Ctrl+C
// lets the current file finish, then stops the pass through its stop signal.
class DeletionProgress : public core::ProgressHook {
 public:
  DeletionProgress(PrintingResultList& results, core::StopSignal& stop)
      : m_results(results), m_stop(stop) {}

  void ShowStatus(const std::string&) override {}
  void PumpMessages() override;
  void FileNotRemoved(const std::string& path, const platform::DeleteResult& why) override;
  // A file on a network drive, left out of a pass to the trash that may not delete it for good.
  void FileLeftOnNetworkDrive(const std::string& path);

  bool Interrupted() const { return InterruptCount() > m_interruptsBefore; }
  // How many files were reported left in place, each with its reason.
  std::size_t FilesNotRemoved() const { return m_filesNotRemoved; }

 private:
  PrintingResultList& m_results;
  core::StopSignal& m_stop;
  int m_interruptsBefore = InterruptCount();
  std::size_t m_filesNotRemoved = 0;
};

}  // namespace cli
