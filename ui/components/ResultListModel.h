#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ResultList.h"
#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"

namespace ui {

// The window's result list, and the model its view shows. Entries are stored in compact form: the
// texts packed into large blocks that are never moved, and per entry a position, a length, one byte
// of flags and the file's identity in 32 bytes, so a million paths cost little more than their
// characters and appending never copies what is already stored.
//
// While painting is suspended, appended entries are stored but the views hear of them only when
// the last suspension ends, all in one insertion.
class ResultListModel : public QAbstractListModel, public core::ResultList {
  Q_OBJECT

 public:
  explicit ResultListModel(QObject* parent);

  std::size_t Count() const override { return m_flags.size(); }
  std::string Text(std::size_t index) const override;
  bool Checked(std::size_t index) const override;
  bool Enabled(std::size_t index) const override;
  platform::FileIdentity Identity(std::size_t index) const override;

  void Append(const std::string& text, bool checked,
              const platform::FileIdentity& identity) override;
  using core::ResultList::Append;
  void SetChecked(std::size_t index, bool checked) override;
  void Disable(std::size_t index) override;
  // The views hear of the change as one of the entry's tooltip.
  void SetNotRemoved(std::size_t index, const platform::DeleteResult& why) override;
  std::optional<platform::DeleteResult> NotRemoved(std::size_t index) const override;
  void Clear() override;
  std::uint64_t Generation() const override { return m_generation; }

  void SuspendPainting() override;
  void ResumePainting() override;

  // Bulk operations for the window's commands: one pass, one repaint.
  void CheckAllEnabled();
  void InvertAllEnabled();
  std::int64_t CountEnabled() const;
  bool HasEnabledChecked() const;
  bool HasEnabledUnchecked() const;

  // True for a disabled entry: drawn greyed, its mark fixed, and reached by the keyboard as any
  // other entry is.
  static constexpr int DisabledRole = Qt::UserRole;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  enum Flag : std::uint8_t { CheckedFlag = 1, EnabledFlag = 2 };

  // A list holds files of few volumes: each identity names its device by its place in m_devices.
  struct StoredIdentity {
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    std::uint16_t device = 0;
    platform::FileIdentity::Basis basis = platform::FileIdentity::Basis::Unknown;
  };

  std::size_t ValidIndex(std::size_t index, const char* operation) const;
  std::string_view StoredText(std::size_t index) const;
  char* Reserve(std::size_t length);
  std::uint16_t DeviceIndex(std::uint64_t device);
  void ShowPendingEntries();
  void AnnounceChangedMarks();

  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::size_t m_blockUsed = 0;
  std::size_t m_blockSize = 0;
  std::vector<std::uint64_t> m_positions;  // block index in the high half, offset in the low
  std::vector<std::uint32_t> m_lengths;
  std::vector<std::uint8_t> m_flags;
  // Blocks that never move, as the texts: a growing list never copies what it holds.
  std::deque<StoredIdentity> m_identities;
  std::vector<std::uint64_t> m_devices;
  // Few entries are left by a deletion: their reasons are kept apart.
  std::unordered_map<std::size_t, platform::DeleteResult> m_notRemoved;
  int m_shownCount = 0;
  int m_suspensions = 0;
  std::uint64_t m_generation = 0;
};

}  // namespace ui
