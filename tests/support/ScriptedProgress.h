#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ProgressHook.h"

namespace test_support {

// A progress hook that records what it is shown and, when a test asks, runs an action while
// "the window runs" (as a key press or a menu command would).
class ScriptedProgress : public core::ProgressHook {
 public:
  void ShowStatus(const std::string& text) override { m_statuses.push_back(text); }

  void PumpMessages() override {
    ++m_pumpCount;
    if (m_onPump) {
      m_onPump(m_pumpCount);
    }
  }

  void FolderNotListed(const std::string& folder, int systemError) override {
    m_unlistedFolders.push_back(folder);
    m_listingErrors.push_back(systemError);
  }
  void FolderFailed(const std::string& folder, const std::string& error) override {
    m_failedFolders.emplace_back(folder, error);
  }
  void FileNotRead(const std::string& path, int /*systemError*/) override {
    m_unreadFiles.push_back(path);
  }

  void FileRemoved(const std::string& path, const platform::DeleteResult& how) override {
    m_filesRemoved.emplace_back(path, how.outcome);
  }

  void FileNotRemoved(const std::string& path, const platform::DeleteResult& why) override {
    m_filesNotRemoved.emplace_back(path, why.outcome);
  }

  // The action runs at every PumpMessages with the number of that call, 1 for the first.
  void OnPump(std::function<void(int pumpNumber)> action) { m_onPump = std::move(action); }

  const std::vector<std::string>& Statuses() const { return m_statuses; }
  int PumpCount() const { return m_pumpCount; }
  const std::vector<std::string>& UnlistedFolders() const { return m_unlistedFolders; }
  // The system's error given with each folder not listed.
  const std::vector<int>& ListingErrors() const { return m_listingErrors; }
  // Each folder that failed, with the error's message.
  const std::vector<std::pair<std::string, std::string>>& FailedFolders() const {
    return m_failedFolders;
  }
  const std::vector<std::string>& UnreadFiles() const { return m_unreadFiles; }
  using FileOutcome = std::pair<std::string, platform::DeleteResult::Outcome>;
  const std::vector<FileOutcome>& FilesNotRemoved() const { return m_filesNotRemoved; }
  const std::vector<FileOutcome>& FilesRemoved() const { return m_filesRemoved; }

 private:
  std::vector<std::string> m_statuses;
  std::vector<std::string> m_unlistedFolders;
  std::vector<int> m_listingErrors;
  std::vector<std::pair<std::string, std::string>> m_failedFolders;
  std::vector<std::string> m_unreadFiles;
  std::vector<FileOutcome> m_filesNotRemoved;
  std::vector<FileOutcome> m_filesRemoved;
  int m_pumpCount = 0;
  std::function<void(int)> m_onPump;
};

}  // namespace test_support
