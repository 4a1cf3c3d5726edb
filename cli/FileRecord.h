#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileIdentity.h"

namespace cli {

// One file as a reviewed list and the deletion log write it: a JSON object on a line of its own
// (JSON Lines), so that a list can be read, edited and cut down in any editor, and read back by
// any script.
//
//   {"path":"/srv/photos/Thumbs.db","size":7680,"identity":{"basis":"birth","device":2049,
//    "inode":1311,"seconds":1718000000,"nanoseconds":123456789}}
//
// The path is the file's absolute Unix path, byte for byte: text that is UTF-8 stays as it is
// (quotes, backslashes and control characters escaped as JSON escapes them, and U+2028 and U+2029
// too), and each byte that is not part of UTF-8 is written "\udcXX", as Python's surrogateescape
// reads it (os.fsencode(json.loads(line)["path"]) gives the bytes back). The identity is what
// tells the file from another put in its place later (platform::FileIdentity): "basis" is "birth"
// or "modification", the latter with the file's "size" when listed; null when none could be read.
struct FileRecord {
  std::string path;
  std::uint64_t size = 0;
  platform::FileIdentity identity;
};

// What the deletion log adds to a file's record.
struct FileOutcome {
  std::string time;     // local time, ISO 8601 with its offset: "2024-06-01T14:03:22+02:00"
  std::string outcome;  // "deleted" (for good), "trashed" or "left"
  std::string reason;   // why it was left
  std::string trash;    // where it now is in the trash, a Unix path
};

// The record's line, without its line feed.
std::string FormatRecord(const FileRecord& record);
// The log's line: "time" first, then the record, "outcome", and "reason" or "trash" when given.
std::string FormatLogRecord(const FileRecord& record, const FileOutcome& outcome);

// Reads a line written by either: nothing, and `problem` says what is wrong, when it is not one.
// Keys may come in any order, with blanks between tokens, as JSON allows; an unknown key, a key
// given twice, a missing one or a value of the wrong kind is a problem. A path must be absolute,
// without "." or ".." and without empty names.
std::optional<FileRecord> ParseRecord(std::string_view line, std::string& problem);

// True for a line that holds nothing but blanks: no record, and no problem either.
bool IsBlankLine(std::string_view line);

// The local time now, as the log writes it.
std::string LocalTimeNow();

}  // namespace cli
