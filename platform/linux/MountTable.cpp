/*
 * Turns the text of the kernel's mount table into entries and tells when that table has changed.
 * Reading, parsing and watching are separate steps: the parser works on any text, and the watcher
 * holds its own open file and never reads it. A line is split at blanks first and its escapes are
 * decoded afterwards, so a blank inside a path cannot break a field in two.
 */
#include "platform/linux/MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "platform/linux/PathEscaping.h"
#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {
namespace {

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t end = line.find(' ', start);
    const std::size_t stop = end == std::string_view::npos ? line.size() : end;
    // A run of blanks, or one at either end of the line, yields no empty field.
    if (stop > start) {
      fields.push_back(line.substr(start, stop - start));
    }
    start = stop + 1;
  }
  return fields;
}

bool ParseInteger(std::string_view text, int* value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *value);
  // The whole text must be a number that fits an int: "12x", an empty text and an overflowing
  // value all fail.
  return error == std::errc() && stop == end;
}

bool IsMajorMinor(std::string_view text) {
  const std::size_t colon = text.find(':');
  int major = 0;
  int minor = 0;
  // The signs are tested because from_chars accepts a minus: "8:1" passes, "8:-1" does not.
  return colon != std::string_view::npos && ParseInteger(text.substr(0, colon), &major) &&
         ParseInteger(text.substr(colon + 1), &minor) && major >= 0 && minor >= 0;
}

std::optional<MountEntry> ParseLine(std::string_view line) {
  const std::vector<std::string_view> fields = SplitFields(line);
  // Six fixed fields, any number of optional ones, the "-" separator, then three more.
  std::size_t separator = 6;
  // In "41 28 8:17 / /media/usb rw shared:5 - vfat /dev/sdb1 rw" the separator is field 7 of 11,
  // which leaves exactly the three fields needed after it.
  while (separator < fields.size() && fields[separator] != "-") {
    ++separator;
  }
  // The first test also refuses lines of six fields or fewer, which makes the fixed indexes below
  // valid and keeps the unsigned subtraction from wrapping.
  if (separator >= fields.size() || fields.size() - separator - 1 < 3) {
    return std::nullopt;
  }
  MountEntry entry;
  if (!ParseInteger(fields[0], &entry.mountId) || !ParseInteger(fields[1], &entry.parentId) ||
      !IsMajorMinor(fields[2])) {
    return std::nullopt;
  }
  entry.majorMinor = std::string(fields[2]);
  entry.root = DecodeOctalEscapes(fields[3]);
  entry.mountPoint = DecodeOctalEscapes(fields[4]);
  if (entry.mountPoint.empty() || entry.mountPoint.front() != '/') {
    return std::nullopt;
  }
  entry.fileSystemType = DecodeOctalEscapes(fields[separator + 1]);
  entry.source = DecodeOctalEscapes(fields[separator + 2]);
  entry.superOptions = DecodeOctalEscapes(fields[separator + 3]);
  return entry;
}

}  // namespace

std::string MountKey(const MountEntry& mount) {
  // The number and the device hold no blank and the mount point comes last, so a blank in the
  // mount point cannot make two keys look alike: "41 8:17 /media/usb".
  return std::to_string(mount.mountId) + ' ' + mount.majorMinor + ' ' + mount.mountPoint;
}

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
  std::vector<MountEntry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    if (std::optional<MountEntry> entry =
            ParseLine(std::string_view(text).substr(start, end - start))) {
      entries.push_back(std::move(*entry));
    }
    // Steps over the newline. A last line without one ends at the text's size, so this goes past
    // the end and stops the loop.
    start = end + 1;
  }
  return entries;
}

std::optional<std::string> ReadMountInfo(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsValid()) {
    return std::nullopt;
  }
  // Files under /proc report no size, so the text is read until the end, whatever its length.
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count == 0) {
      return text;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      // Text already read is dropped on an error, so a caller never takes part of the table for
      // the whole.
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

// The file stays open for the object's life because changes are flagged per open file; reopening
// it would lose those not yet reported.
MountTableChanges::MountTableChanges(const std::string& mountInfoPath)
    : m_mountTable(::open(mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC)) {}

bool MountTableChanges::Changed() {
  if (!m_mountTable.IsValid()) {
    return false;
  }
  struct pollfd watched {};
  watched.fd = m_mountTable.Get();
  // Only the priority event is asked for, since the table can always be read and POLLIN would
  // report at every call. POLLERR arrives without being asked for.
  watched.events = POLLPRI;
  // The poll that reports a change also clears it for this open file.
  return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLPRI | POLLERR)) != 0;
}

}  // namespace platform::linux_fs
