#pragma once

#include <dirent.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_fs {

// Calls visit(name, d_type, d_ino) for every entry of an open directory but "." and ".."; an
// error midway ends the walk quietly. The name is only valid during the call.
template <typename Visitor>
void ForEachDirectoryEntry(int directoryFd, Visitor&& visit) {
  alignas(struct dirent64) char buffer[32768];
  for (;;) {
    const ssize_t count = ::getdents64(directoryFd, buffer, sizeof buffer);
    if (count <= 0) {
      return;
    }
    for (ssize_t offset = 0; offset < count;) {
      const auto* record = reinterpret_cast<const struct dirent64*>(buffer + offset);
      offset += record->d_reclen;
      const char* name = record->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
        continue;
      }
      visit(std::string_view(name, std::strlen(name)), record->d_type, record->d_ino);
    }
  }
}

struct RawEntry {
  std::string name;    // the Unix name, exact bytes
  unsigned char type;  // the d_type of the entry (DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN...)
};

std::vector<RawEntry> ReadDirectory(int directoryFd);

}  // namespace platform::linux_fs
