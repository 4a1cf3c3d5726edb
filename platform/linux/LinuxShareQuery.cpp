/*
 * Tells whether a folder is shared, from the user share files and the NFS export lists. The first
 * question reads the sources; the paths found are resolved, mapped to DOS form and kept as
 * upper-cased keys in a set. Later questions only look up that set, so changes to the files are
 * not seen while m_read stays set.
 */
#include "platform/linux/LinuxShareQuery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/DosPathText.h"
#include "platform/TextTools.h"
#include "platform/linux/CaseFolding.h"
#include "platform/linux/PathEscaping.h"

namespace platform::linux_fs {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file gives an empty text, distinct from the nothing returned for one that cannot be
  // opened.
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool IsBlank(char character) {
  return character == ' ' || character == '\t';
}

// The first field of an exports entry, quoted or not; empty for a blank or comment line.
std::string FirstField(const std::string& line) {
  const auto start = std::find_if_not(line.begin(), line.end(), IsBlank);
  if (start == line.end() || *start == '#') {
    return {};
  }
  // Quotes keep blanks in the path: "/srv/my files" in quotes is one field. Without a closing
  // quote the field runs to the end of the line.
  if (*start == '"') {
    const auto closing = std::find(start + 1, line.end(), '"');
    return std::string(start + 1, closing);
  }
  const auto end = std::find_if(start, line.end(), [](char c) { return IsBlank(c) || c == '#'; });
  return std::string(start, end);
}

}  // namespace

// The first line that starts with "path=" wins; the key must match in case, with no blank before
// the equals sign.
std::optional<std::string> UserSharePath(const std::string& shareFileText) {
  constexpr std::string_view key = "path=";
  for (const std::string& line : Lines(shareFileText)) {
    const std::string trimmed(Trim(line, " \t"));
    if (trimmed.compare(0, key.size(), key) == 0) {
      return std::string(Trim(std::string_view(trimmed).substr(key.size()), " \t"));
    }
  }
  return std::nullopt;
}

std::vector<std::string> ExportedPaths(const std::string& exportsText) {
  std::vector<std::string> paths;
  std::string entry;
  for (const std::string& line : Lines(exportsText)) {
    // A backslash at the end joins the next line to this one, so the entry is parsed only once it
    // is complete.
    if (!line.empty() && line.back() == '\\') {
      entry += line.substr(0, line.size() - 1);
      continue;
    }
    entry += line;
    // Decoded after the field is cut out, so that an escaped blank does not end it:
    // "/srv/my\040files" gives "/srv/my files".
    const std::string path = DecodeOctalEscapes(FirstField(entry));
    entry.clear();
    if (!path.empty() && path.front() == '/') {
      paths.push_back(path);
    }
  }
  return paths;
}

LinuxShareQuery::LinuxShareQuery(PathMapping toDosPath, ShareSources sources)
    : m_toDosPath(std::move(toDosPath)), m_sources(std::move(sources)) {}

bool LinuxShareQuery::IsShared(const std::string& dosPath) {
  if (!m_read) {
    ReadSources();
  }
  // Must build the key just as AddShare does, or no lookup would match. Letter case and a missing
  // last backslash make no difference.
  return m_sharedKeys.contains(UpperCaseKey(AppendBackslash(dosPath)));
}

void LinuxShareQuery::ReadSources() {
  // Set before reading, so sources that cannot be read are not tried again at the next question.
  m_read = true;
  m_sharedKeys.clear();
  std::error_code error;
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const fs::directory_entry& file : fs::directory_iterator(m_sources.userShareFolder, error)) {
    if (const auto text = ReadText(file.path())) {
      if (const auto path = UserSharePath(*text)) {
        AddShare(*path);
      }
    }
  }
  std::vector<fs::path> exportsFiles{m_sources.exportsFile};
  std::vector<fs::path> moreExports;
  for (const fs::directory_entry& file : fs::directory_iterator(m_sources.exportsFolder, error)) {
    // A file named just ".exports" has no extension by the library's rules and is passed over.
    if (file.path().extension() == ".exports") {
      moreExports.push_back(file.path());
    }
  }
  std::sort(moreExports.begin(), moreExports.end());
  exportsFiles.insert(exportsFiles.end(), moreExports.begin(), moreExports.end());
  for (const fs::path& file : exportsFiles) {
    if (const auto text = ReadText(file)) {
      for (const std::string& path : ExportedPaths(*text)) {
        AddShare(path);
      }
    }
  }
}

void LinuxShareQuery::AddShare(const std::string& unixPath) {
  // Needed for user shares, whose path comes straight from the file; ExportedPaths has already
  // dropped relative ones.
  if (unixPath.empty() || unixPath.front() != '/') {
    return;
  }
  std::error_code error;
  fs::path resolved = fs::canonical(unixPath, error);
  if (error) {
    // A path that cannot be resolved is tidied as text only: "/srv/x/../data/" becomes
    // "/srv/data/", and the loop below drops the last slash.
    resolved = fs::path(unixPath).lexically_normal();
  }
  std::string path = resolved.string();
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  // A share on no drive has no DOS path to be asked about, so it is left out.
  if (const auto dosPath = m_toDosPath(path)) {
    m_sharedKeys.insert(UpperCaseKey(AppendBackslash(*dosPath)));
  }
}

}  // namespace platform::linux_fs
