#include "core/MemoryResultList.h"

#include <stdexcept>

namespace core {

const MemoryResultList::Entry& MemoryResultList::At(std::size_t index) const {
  if (index >= m_entries.size()) {
    throw std::out_of_range("Result list index " + std::to_string(index) + " out of bounds (" +
                            std::to_string(m_entries.size()) + " entries)");
  }
  return m_entries[index];
}

MemoryResultList::Entry& MemoryResultList::At(std::size_t index) {
  return const_cast<Entry&>(static_cast<const MemoryResultList&>(*this).At(index));
}

std::size_t MemoryResultList::Count() const {
  return m_entries.size();
}

std::string MemoryResultList::Text(std::size_t index) const {
  return At(index).text;
}

bool MemoryResultList::Checked(std::size_t index) const {
  return At(index).checked;
}

bool MemoryResultList::Enabled(std::size_t index) const {
  return At(index).enabled;
}

platform::FileIdentity MemoryResultList::Identity(std::size_t index) const {
  return At(index).identity;
}

void MemoryResultList::Append(const std::string& text, bool checked,
                              const platform::FileIdentity& identity) {
  m_entries.push_back({text, checked, true, identity, std::nullopt});
}

void MemoryResultList::SetChecked(std::size_t index, bool checked) {
  At(index).checked = checked;
}

void MemoryResultList::Disable(std::size_t index) {
  Entry& entry = At(index);
  entry.enabled = false;
  entry.notRemoved.reset();
}

void MemoryResultList::SetNotRemoved(std::size_t index, const platform::DeleteResult& why) {
  At(index).notRemoved = why;
}

std::optional<platform::DeleteResult> MemoryResultList::NotRemoved(std::size_t index) const {
  return At(index).notRemoved;
}

void MemoryResultList::Clear() {
  m_entries.clear();
  ++m_generation;
}

std::uint64_t MemoryResultList::Generation() const {
  return m_generation;
}

void MemoryResultList::SuspendPainting() {
  ++m_suspensions;
}

void MemoryResultList::ResumePainting() {
  if (m_suspensions > 0) {
    --m_suspensions;
  }
}

}  // namespace core
