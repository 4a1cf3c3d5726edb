#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "core/MemoryResultList.h"
#include "core/SearchState.h"

namespace cli {

// The result list of the command line: every entry is also printed the moment it is found.
class PrintingResultList : public core::MemoryResultList {
 public:
  struct Format {
    bool unixPaths = false;
    bool sizes = false;
    bool nullTerminated = false;
  };
  using UnixPathOf = std::function<std::optional<std::string>(const std::string& dosPath)>;

  PrintingResultList(const core::SearchState& state, Format format, UnixPathOf unixPathOf);

  void Append(const std::string& text, bool checked) override;

 private:
  const core::SearchState& m_state;
  Format m_format;
  UnixPathOf m_unixPathOf;
  std::int64_t m_totalPrinted = 0;
};

}  // namespace cli
