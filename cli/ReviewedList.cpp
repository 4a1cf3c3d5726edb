#include "cli/ReviewedList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cli/PrintingResultList.h"
#include "core/SearchState.h"
#include "platform/linux/WriteAll.h"

namespace cli {
namespace {

std::runtime_error ListFailure(const std::string& path, const std::string& why) {
  return std::runtime_error("la liste « " + path + " » ne peut pas être écrite : " + why);
}

}  // namespace

ReviewedListWriter::ReviewedListWriter(std::string path) : m_path(std::move(path)) {
  struct stat status {};
  if (::stat(m_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw ListFailure(m_path, "c'est un dossier");
  }
  // Beside the list, so that the rename that replaces it stays on its volume.
  const std::size_t slash = m_path.rfind('/');
  std::string pattern =
      m_path.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".vignetrix-list-XXXXXX";
  m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (m_fd < 0) {
    throw ListFailure(m_path, std::strerror(errno));
  }
  m_temporaryPath = pattern;
}

ReviewedListWriter::~ReviewedListWriter() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
  if (!m_temporaryPath.empty()) {
    ::unlink(m_temporaryPath.c_str());
  }
}

void ReviewedListWriter::Write(const PrintingResultList& results,
                               const platform::PathMapping& unixPathOf) {
  std::string text;
  for (std::size_t index = 0; index < results.Count(); ++index) {
    const std::string dosPath = results.Text(index);
    const auto unixPath = unixPathOf(dosPath);
    if (!unixPath) {
      throw ListFailure(m_path, dosPath + " n'a plus de chemin Unix");
    }
    text += FormatRecord(
        {*unixPath, static_cast<std::uint64_t>(results.Size(index)), results.Identity(index)});
    text += '\n';
  }
  // A list is read by people and their scripts as any file they make: with their umask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (!platform::linux_fs::WriteAll(m_fd, text) || ::fchmod(m_fd, 0666 & ~mask) != 0 ||
      ::fsync(m_fd) != 0 || ::close(m_fd) != 0) {
    const int error = errno;
    m_fd = -1;
    throw ListFailure(m_path, std::strerror(error));
  }
  m_fd = -1;
  if (::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
    throw ListFailure(m_path, std::strerror(errno));
  }
  m_temporaryPath.clear();
}

std::vector<FileRecord> ReadReviewedList(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) {
    throw std::runtime_error("la liste « " + path + " » ne peut pas être lue : " +
                             std::strerror(errno) + " ; rien n'a été supprimé");
  }
  std::string text;
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, count);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    throw std::runtime_error("la liste « " + path +
                             " » ne peut pas être lue ; rien n'a été supprimé");
  }
  std::vector<FileRecord> records;
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = std::string_view(text).substr(start, end - start);
    ++lineNumber;
    start = end + 1;
    if (IsBlankLine(line)) {
      continue;
    }
    std::string problem;
    auto record = ParseRecord(line, problem);
    if (!record) {
      throw std::runtime_error("la liste « " + path + " », ligne " + std::to_string(lineNumber) +
                               " : " + problem + " ; rien n'a été supprimé");
    }
    records.push_back(std::move(*record));
  }
  return records;
}

std::vector<RecordLeft> AppendListedFiles(const std::vector<FileRecord>& records,
                                          PrintingResultList& results, core::SearchState& state,
                                          const platform::PathMapping& dosPathOf) {
  std::vector<RecordLeft> left;
  for (const FileRecord& record : records) {
    if (!record.identity.Known()) {
      left.push_back({record, "la liste ne dit pas quel fichier c'était"});
      continue;
    }
    const auto dosPath = dosPathOf(record.path);
    if (!dosPath) {
      left.push_back({record, "sur aucun lecteur"});
      continue;
    }
    ++state.FoundCount;
    state.FoundTotal += static_cast<std::int64_t>(record.size);
    results.Append(*dosPath, true, record.identity);
  }
  return left;
}

}  // namespace cli
