#include "cli/PrintingResultList.h"

#include <unistd.h>

#include "platform/DisplayText.h"

namespace cli {

PrintingResultList::PrintingResultList(const core::SearchState& state, Format format,
                                       platform::PathMapping unixPathOf, BeforeOutput beforeOutput)
    : m_state(state),
      m_format(format),
      m_unixPathOf(std::move(unixPathOf)),
      m_beforeOutput(std::move(beforeOutput)),
      m_outputIsTerminal(::isatty(STDOUT_FILENO) != 0),
      m_errorsAreTerminal(::isatty(STDERR_FILENO) != 0) {}

void PrintingResultList::Append(const std::string& text, bool checked,
                                const platform::FileIdentity& identity) {
  // The engine adds a match's size to the total just before it appends the match.
  const std::int64_t size = m_state.FoundTotal - m_totalCounted;
  m_totalCounted = m_state.FoundTotal;
  if (!m_listed.insert(text).second) {
    return;
  }
  core::MemoryResultList::Append(text, checked, identity);
  m_sizes.push_back(size);
  m_totalSize += size;
  std::string record;
  if (m_format.sizes) {
    record = std::to_string(size) + '\t';
  }
  record += Shown(text);
  record += m_format.nullTerminated ? '\0' : '\n';
  if (m_beforeOutput) {
    m_beforeOutput();
  }
  std::fwrite(record.data(), 1, record.size(), stdout);
  if (m_outputIsTerminal) {
    std::fflush(stdout);
  }
}

void PrintingResultList::Disable(std::size_t index) {
  if (Enabled(index)) {
    m_freedSize += m_sizes.at(index);
  }
  core::MemoryResultList::Disable(index);
}

void PrintingResultList::Clear() {
  core::MemoryResultList::Clear();
  m_sizes.clear();
  m_listed.clear();
  m_totalSize = 0;
}

std::string PrintingResultList::Shown(const std::string& dosPath) const {
  return Printed(dosPath, m_outputIsTerminal && !m_format.nullTerminated);
}

std::string PrintingResultList::ShownInMessage(const std::string& dosPath) const {
  return Printed(dosPath, m_errorsAreTerminal);
}

std::string PrintingResultList::Printed(const std::string& dosPath, bool onTerminal) const {
  const std::optional<std::string> unixPath =
      m_format.unixPaths ? m_unixPathOf(dosPath) : std::nullopt;
  if (!onTerminal) {
    return unixPath.value_or(dosPath);
  }
  return unixPath ? platform::DisplayPath(*unixPath, '/') : platform::DisplayPath(dosPath);
}

}  // namespace cli
