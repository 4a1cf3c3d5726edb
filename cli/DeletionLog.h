#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "cli/FileRecord.h"
#include "core/ProgressHook.h"
#include "core/StopSignal.h"
#include "platform/PathMapping.h"

namespace platform::linux_fs {
class LinuxFileSystem;
}

namespace cli {

class PrintingResultList;

// The record of what deletions did (--log): one line per file handled, in the format of the
// reviewed lists (FileRecord) with the time and the outcome, appended to the file, so that a file
// deleted for good can still be accounted for.
class DeletionLog {
 public:
  // Opens the file for appending, making it readable by its owner only when it is new. Throws
  // std::runtime_error naming the file and the system's reason.
  explicit DeletionLog(std::string path);
  ~DeletionLog();
  DeletionLog(const DeletionLog&) = delete;
  DeletionLog& operator=(const DeletionLog&) = delete;

  // Appends the file's line in one write, so that lines of two runs never mix; false when it
  // could not be written whole (Failure then says why).
  bool Append(const FileRecord& file, const FileOutcome& outcome);

  const std::string& Path() const { return m_path; }
  const std::string& Failure() const { return m_failure; }

 private:
  std::string m_path;
  int m_fd = -1;
  std::string m_failure;
};

// A deletion's progress, handed on to the hook that reports it, with each file's outcome written
// to the log (none without one). A file moved to the trash is logged with where it now is. Once
// the log can no longer be written, the deletion stops after the file at hand: nothing goes that
// the log does not account for.
class LoggedDeletion : public core::ProgressHook {
 public:
  LoggedDeletion(core::ProgressHook& reports, core::StopSignal& stop, DeletionLog* log,
                 const PrintingResultList& results, platform::PathMapping unixPathOf,
                 platform::linux_fs::LinuxFileSystem& fileSystem);
  ~LoggedDeletion() override;
  LoggedDeletion(const LoggedDeletion&) = delete;
  LoggedDeletion& operator=(const LoggedDeletion&) = delete;

  void ShowStatus(const std::string& text) override { m_reports.ShowStatus(text); }
  void PumpMessages() override { m_reports.PumpMessages(); }
  void FileRemoved(const std::string& path, const platform::DeleteResult& how) override;
  void FileNotRemoved(const std::string& path, const platform::DeleteResult& why) override;

 private:
  void Log(const std::string& dosPath, FileOutcome outcome);

  core::ProgressHook& m_reports;
  core::StopSignal& m_stop;
  DeletionLog* m_log;
  const PrintingResultList& m_results;
  platform::PathMapping m_unixPathOf;
  platform::linux_fs::LinuxFileSystem& m_fileSystem;
  std::unordered_map<std::string, std::size_t> m_entryOfPath;
  // Where each file moved to the trash now is, by its Unix path before.
  std::unordered_map<std::string, std::string> m_placeInTrash;
};

}  // namespace cli
