/*
 * Appends a JSON line to the log for each file a deletion handled, and asks the pass to stop once
 * a line cannot be written. LoggedDeletion stands between the deletion and the hook that reports
 * it: each result goes to that hook first, then through Log to DeletionLog::Append. Trash moves
 * arrive apart, through a callback on the file system, and must come before FileRemoved for the
 * same file to be logged as trashed. The failure text kept by DeletionLog is what silences later
 * lines.
 */
#include "cli/DeletionLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cli/PrintingResultList.h"
#include "core/DeletionReasons.h"
#include "platform/linux/LinuxFileSystem.h"

namespace cli {

DeletionLog::DeletionLog(std::string path) : m_path(std::move(path)) {
  // O_APPEND puts each write at the file's current end, even when another process has written
  // since. O_NOCTTY keeps a terminal given as the path from becoming the controlling one.
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (m_fd < 0) {
    throw std::runtime_error("le journal « " + m_path + " » ne peut pas être ouvert : " +
                             std::strerror(errno) + " ; rien n'a été supprimé");
  }
}

DeletionLog::~DeletionLog() {
  ::close(m_fd);
}

bool DeletionLog::Append(const FileRecord& file, const FileOutcome& outcome) {
  const std::string line = FormatLogRecord(file, outcome) + '\n';
  ssize_t written = -1;
  do {
    // A write interrupted before anything went out returns -1 with EINTR, so trying again cannot
    // double the line.
    written = ::write(m_fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(line.size())) {
    return true;
  }
  // A short write is not completed: the rest would need a second write, and another run's line
  // could land between the two. It also leaves errno unset, hence the fixed text.
  m_failure = written < 0 ? std::strerror(errno) : "ligne écrite en partie";
  return false;
}

LoggedDeletion::LoggedDeletion(core::ProgressHook& reports, core::StopSignal& stop,
                               DeletionLog* log, const PrintingResultList& results,
                               platform::PathMapping unixPathOf,
                               platform::linux_fs::LinuxFileSystem& fileSystem)
    : m_reports(reports),
      m_stop(stop),
      m_log(log),
      m_results(results),
      m_unixPathOf(std::move(unixPathOf)),
      m_fileSystem(fileSystem) {
  if (m_log == nullptr) {
    return;
  }
  for (std::size_t index = 0; index < m_results.Count(); ++index) {
    m_entryOfPath.emplace(m_results.Text(index), index);
  }
  // The callback captures this, so the destructor must unset it before the object goes, and the
  // file system must outlive the object.
  m_fileSystem.OnMovedToTrash([this](const std::string& original, const std::string& inTrash) {
    m_placeInTrash[original] = inTrash;
  });
}

LoggedDeletion::~LoggedDeletion() {
  if (m_log != nullptr) {
    m_fileSystem.OnMovedToTrash({});
  }
}

void LoggedDeletion::FileRemoved(const std::string& path, const platform::DeleteResult& how) {
  m_reports.FileRemoved(path, how);
  // "deleted" is provisional here: Log turns it into "trashed" when the callback has recorded a
  // place for the file.
  Log(path, {LocalTimeNow(), "deleted", {}, {}});
}

void LoggedDeletion::FileNotRemoved(const std::string& path, const platform::DeleteResult& why) {
  m_reports.FileNotRemoved(path, why);
  Log(path, {LocalTimeNow(), "left", core::NotRemovedReason(why), {}});
}

void LoggedDeletion::Log(const std::string& dosPath, FileOutcome outcome) {
  // After a failed line the pass is stopping: its last files are told on standard error only.
  if (m_log == nullptr || !m_log->Failure().empty()) {
    return;
  }
  FileRecord file;
  // m_placeInTrash is keyed by Unix path and m_entryOfPath by DOS path, so each lookup needs its
  // own form. A path without a mapping is logged as given.
  file.path = m_unixPathOf(dosPath).value_or(dosPath);
  const auto entry = m_entryOfPath.find(dosPath);
  if (entry != m_entryOfPath.end()) {
    file.size = static_cast<std::uint64_t>(m_results.Size(entry->second));
    file.identity = m_results.Identity(entry->second);
  }
  const auto place = m_placeInTrash.find(file.path);
  if (outcome.outcome == "deleted" && place != m_placeInTrash.end()) {
    outcome.outcome = "trashed";
    outcome.trash = place->second;
  }
  if (!m_log->Append(file, outcome)) {
    std::fprintf(stderr,
                 "vignetrix-cli: le journal « %s » ne peut plus être écrit : %s ; suppression "
                 "arrêtée\n",
                 m_log->Path().c_str(), m_log->Failure().c_str());
    m_stop.Request();
  }
}

}  // namespace cli
