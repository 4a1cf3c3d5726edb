#pragma once

#include <string>
#include <vector>

#include "cli/FileRecord.h"
#include "platform/PathMapping.h"

namespace core {
struct SearchState;
}

namespace cli {

class PrintingResultList;

// The list a search writes for review (--output-list): one FileRecord line per file found. It is
// written whole once the search is over, through a file beside it renamed over it, so that no
// reader ever sees half a list; the file is made when the object is, so that a list that cannot
// be written stops the command before the search.
class ReviewedListWriter {
 public:
  // Throws std::runtime_error naming the file and the system's reason.
  explicit ReviewedListWriter(std::string path);
  ~ReviewedListWriter();
  ReviewedListWriter(const ReviewedListWriter&) = delete;
  ReviewedListWriter& operator=(const ReviewedListWriter&) = delete;

  // Writes every file of the results, each by its Unix path. Throws as the constructor does.
  void Write(const PrintingResultList& results, const platform::PathMapping& unixPathOf);

 private:
  std::string m_path;
  std::string m_temporaryPath;
  int m_fd = -1;
};

// The records of a reviewed list (--delete-list), blank lines left out. Throws std::runtime_error
// naming the file, and for a line that is no record its number and what is wrong with it: then
// nothing at all is to be deleted.
std::vector<FileRecord> ReadReviewedList(const std::string& path);

// A record that cannot go to the deletion, and why.
struct RecordLeft {
  FileRecord record;
  std::string reason;
};

// Appends the records to the results as a search would have found them (each counted in the
// state, the identity as listed), each by the DOS path of its Unix path. A record without an
// identity is left: nothing could show that the file there is the one listed. So is one that no
// drive holds.
std::vector<RecordLeft> AppendListedFiles(const std::vector<FileRecord>& records,
                                          PrintingResultList& results, core::SearchState& state,
                                          const platform::PathMapping& dosPathOf);

}  // namespace cli
