#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ResultList.h"

namespace core {

// A result list held in memory, for front ends without a window.
class MemoryResultList : public ResultList {
 public:
  std::size_t Count() const override;
  std::string Text(std::size_t index) const override;
  bool Checked(std::size_t index) const override;
  bool Enabled(std::size_t index) const override;
  platform::FileIdentity Identity(std::size_t index) const override;

  void Append(const std::string& text, bool checked,
              const platform::FileIdentity& identity) override;
  using ResultList::Append;
  void SetChecked(std::size_t index, bool checked) override;
  void Disable(std::size_t index) override;
  void SetNotRemoved(std::size_t index, const platform::DeleteResult& why) override;
  std::optional<platform::DeleteResult> NotRemoved(std::size_t index) const override;
  void Clear() override;
  std::uint64_t Generation() const override;

  void SuspendPainting() override;
  void ResumePainting() override;

  bool PaintingSuspended() const { return m_suspensions > 0; }

 private:
  struct Entry {
    std::string text;
    bool checked = true;
    bool enabled = true;
    platform::FileIdentity identity;
    std::optional<platform::DeleteResult> notRemoved;
  };

  const Entry& At(std::size_t index) const;
  Entry& At(std::size_t index);

  std::vector<Entry> m_entries;
  std::uint64_t m_generation = 0;
  int m_suspensions = 0;
};

}  // namespace core
