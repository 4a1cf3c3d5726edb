#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/MemoryResultList.h"
#include "core/SearchState.h"
#include "platform/PathMapping.h"

namespace cli {

// The result list of the command line: every entry is also printed the moment it is found. A file
// that several filter entries match is listed, printed and counted once.
class PrintingResultList : public core::MemoryResultList {
 public:
  struct Format {
    bool unixPaths = false;
    bool sizes = false;
    bool nullTerminated = false;
  };
  // Runs before each entry is printed: the progress line makes room on a shared terminal.
  using BeforeOutput = std::function<void()>;

  PrintingResultList(const core::SearchState& state, Format format,
                     platform::PathMapping unixPathOf, BeforeOutput beforeOutput);

  void Append(const std::string& text, bool checked,
              const platform::FileIdentity& identity) override;
  using core::MemoryResultList::Append;
  void Disable(std::size_t index) override;
  void Clear() override;

  // The path as printed on standard output: the Unix path with --unix-paths, else the DOS path.
  // On a terminal, names are made visible (platform/DisplayText), so that a name can neither send
  // the terminal its own commands nor reorder the line; through a pipe, or with --null, the
  // path's bytes are printed as they are.
  std::string Shown(const std::string& dosPath) const;
  // The same path, in a message on standard error.
  std::string ShownInMessage(const std::string& dosPath) const;
  std::int64_t Size(std::size_t index) const { return m_sizes.at(index); }
  std::int64_t TotalSize() const { return m_totalSize; }
  // The bytes of the entries disabled so far, those of a list since cleared included.
  std::int64_t FreedSize() const { return m_freedSize; }

 private:
  std::string Printed(const std::string& dosPath, bool onTerminal) const;

  const core::SearchState& m_state;
  Format m_format;
  platform::PathMapping m_unixPathOf;
  BeforeOutput m_beforeOutput;
  bool m_outputIsTerminal;
  bool m_errorsAreTerminal;
  std::int64_t m_totalCounted = 0;  // the engine's total when the last match came in
  std::int64_t m_totalSize = 0;
  std::int64_t m_freedSize = 0;
  std::vector<std::int64_t> m_sizes;
  std::unordered_set<std::string> m_listed;
};

}  // namespace cli
