#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"

namespace core {

// The ordered list of found files that a search fills and a deletion works through. Each entry is
// the full DOS path of a file with a check mark, an enabled flag and the identity of the file the
// search saw there; an entry stays enabled until the program has deleted its file. Indexes start at
// 0; reading or changing an index past the end throws std::out_of_range.
class ResultList {
 public:
  virtual ~ResultList() = default;

  virtual std::size_t Count() const = 0;
  virtual std::string Text(std::size_t index) const = 0;
  virtual bool Checked(std::size_t index) const = 0;
  virtual bool Enabled(std::size_t index) const = 0;
  // Unknown for an entry added without one.
  virtual platform::FileIdentity Identity(std::size_t index) const = 0;

  // Adds an enabled entry at the end.
  virtual void Append(const std::string& text, bool checked,
                      const platform::FileIdentity& identity) = 0;
  void Append(const std::string& text, bool checked) {
    Append(text, checked, platform::FileIdentity{});
  }
  virtual void SetChecked(std::size_t index, bool checked) = 0;
  // Also forgets why an earlier pass left the entry's file.
  virtual void Disable(std::size_t index) = 0;

  // Why the latest pass over an entry left its file in place; nothing for an entry that no pass
  // has left.
  virtual void SetNotRemoved(std::size_t index, const platform::DeleteResult& why) = 0;
  virtual std::optional<platform::DeleteResult> NotRemoved(std::size_t index) const = 0;

  // Removes every entry. Entries are only ever removed all at once, so this is also what makes
  // Generation change.
  virtual void Clear() = 0;

  // Changes on every Clear, never otherwise. A pass that lets the window run (and so may see the
  // list emptied and filled anew by another command) compares it with the value it started with
  // to know that its indexes no longer name the entries it read.
  virtual std::uint64_t Generation() const = 0;

  // Painting is held back between the two calls, so that many new entries are drawn once. Calls
  // nest.
  virtual void SuspendPainting() = 0;
  virtual void ResumePainting() = 0;
};

// Holds back the painting of a result list for its lifetime, whatever way the scope is left.
class PaintingSuspension {
 public:
  explicit PaintingSuspension(ResultList& list) : m_list(list) { m_list.SuspendPainting(); }
  ~PaintingSuspension() { m_list.ResumePainting(); }

  PaintingSuspension(const PaintingSuspension&) = delete;
  PaintingSuspension& operator=(const PaintingSuspension&) = delete;

 private:
  ResultList& m_list;
};

}  // namespace core
