#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ShareQuery.h"
#include "platform/linux/LinuxProcess.h"

namespace platform::linux_fs {

// Where the machine lists what it shares. A location that does not exist lists nothing.
struct ShareSources {
  std::string userShareFolder = "/var/lib/samba/usershares";  // one file per Samba user share
  std::string exportsFile = "/etc/exports";                   // NFS exports
  std::string exportsFolder = "/etc/exports.d";               // more NFS exports, *.exports
};

// The folders shared through Samba user shares and NFS exports. The lists are read at the first
// question and kept until Refresh, so that asking about every node of a tree costs no file reads.
// Each shared folder is resolved through symbolic links and named as a DOS path through the
// mapper; a folder that no drive holds cannot be asked about and is left out.
class LinuxShareQuery final : public platform::ShareQuery {
 public:
  explicit LinuxShareQuery(PathMapping toDosPath, ShareSources sources = {});

  bool IsShared(const std::string& dosPath) override;

  // Reads the share lists again at the next question.
  void Refresh() { m_read = false; }

 private:
  void ReadSources();
  void AddShare(const std::string& unixPath);

  PathMapping m_toDosPath;
  ShareSources m_sources;
  bool m_read = false;
  std::unordered_set<std::string> m_sharedKeys;  // upper-cased DOS paths with a trailing backslash
};

// The folder a Samba user share file names on its "path=" line; nothing without one.
std::optional<std::string> UserSharePath(const std::string& shareFileText);

// The folders an exports file lists, in file order: the first field of each entry, quotes and
// octal escapes (\040) decoded, lines continued by a trailing backslash joined, comments left out.
std::vector<std::string> ExportedPaths(const std::string& exportsText);

}  // namespace platform::linux_fs
