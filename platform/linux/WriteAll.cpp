/*
 * Sends a string to a descriptor through repeated write calls; an empty text returns true without
 * one.
 */
#include "platform/linux/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace platform::linux_fs {

bool WriteAll(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (count <= 0) {
      return false;
    }
    written += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace platform::linux_fs
