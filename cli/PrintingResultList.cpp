#include "cli/PrintingResultList.h"

namespace cli {

PrintingResultList::PrintingResultList(const core::SearchState& state, Format format,
                                       UnixPathOf unixPathOf)
    : m_state(state), m_format(format), m_unixPathOf(std::move(unixPathOf)) {}

void PrintingResultList::Append(const std::string& text, bool checked) {
  core::MemoryResultList::Append(text, checked);
  // The engine adds a match's size to the total just before it appends the match.
  const std::int64_t size = m_state.FoundTotal - m_totalPrinted;
  m_totalPrinted = m_state.FoundTotal;
  std::string record;
  if (m_format.sizes) {
    record = std::to_string(size) + '\t';
  }
  record += m_format.unixPaths ? m_unixPathOf(text).value_or(text) : text;
  record += m_format.nullTerminated ? '\0' : '\n';
  std::fwrite(record.data(), 1, record.size(), stdout);
}

}  // namespace cli
