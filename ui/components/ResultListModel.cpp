/*
 * Stores result entries in parallel containers indexed by row and offers them to Qt views as a
 * checkable list. Append packs the text into a block through Reserve, then records length, flags
 * and identity, and StoredText finds the characters again from the packed position. The size of
 * m_flags is the number of entries stored, while m_shownCount is the number the views have been
 * told of. ShowPendingEntries closes that gap once no suspension is left.
 */
#include "ui/components/ResultListModel.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "ui/components/EntryTexts.h"

namespace ui {

namespace {
constexpr std::size_t BlockSize = std::size_t{1} << 20;
}

ResultListModel::ResultListModel(QObject* parent) : QAbstractListModel(parent) {}

// Returns the index it checked, so that callers can put the check straight inside a subscript. The
// bound is the stored count, so entries the views have not yet heard of are valid here.
std::size_t ResultListModel::ValidIndex(std::size_t index, const char* operation) const {
  if (index >= m_flags.size()) {
    throw std::out_of_range(std::string("Result list ") + operation + ": index " +
                            std::to_string(index) + " out of bounds (" +
                            std::to_string(m_flags.size()) + " entries)");
  }
  return index;
}

std::string ResultListModel::Text(std::size_t index) const {
  return std::string(StoredText(index));
}

// Splits the packed position: 0x0000000200000010 means block 2, offset 16. The view points into
// the block itself, so it holds until Clear frees the blocks; later appends do not disturb it.
std::string_view ResultListModel::StoredText(std::size_t index) const {
  const std::uint64_t position = m_positions[ValidIndex(index, "text")];
  return {m_blocks[position >> 32].get() + (position & 0xFFFFFFFFu), m_lengths[index]};
}

bool ResultListModel::Checked(std::size_t index) const {
  return (m_flags[ValidIndex(index, "check mark")] & CheckedFlag) != 0;
}

bool ResultListModel::Enabled(std::size_t index) const {
  return (m_flags[ValidIndex(index, "enabled flag")] & EnabledFlag) != 0;
}

platform::FileIdentity ResultListModel::Identity(std::size_t index) const {
  const StoredIdentity& stored = m_identities[ValidIndex(index, "identity")];
  return {stored.basis, m_devices[stored.device], stored.inode,
          stored.size,  stored.seconds,           stored.nanoseconds};
}

void ResultListModel::Append(const std::string& text, bool checked,
                             const platform::FileIdentity& identity) {
  // Rows are ints to the views; an entry they could never show is refused.
  if (m_flags.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("Result list full");
  }
  // Looked up before anything else is stored, because it can refuse the entry by throwing. The
  // parallel containers then still have equal lengths.
  const std::uint16_t device = DeviceIndex(identity.device);
  char* place = Reserve(text.size());
  std::copy(text.begin(), text.end(), place);
  m_lengths.push_back(static_cast<std::uint32_t>(text.size()));
  m_flags.push_back(static_cast<std::uint8_t>(EnabledFlag | (checked ? CheckedFlag : 0)));
  m_identities.push_back({identity.inode, identity.size, identity.seconds, identity.nanoseconds,
                          device, identity.basis});
  if (m_suspensions == 0) {
    ShowPendingEntries();
  }
}

// Finds room for one text and records its position, so it must be called once per entry, together
// with the other pushes in Append. A text is never split: with 6 bytes left in the block, a text
// of 10 starts a new block and the 6 stay unused.
char* ResultListModel::Reserve(std::size_t length) {
  if (m_blocks.empty() || m_blockSize - m_blockUsed < length) {
    // A text longer than a block gets a block of its own.
    m_blockSize = std::max(BlockSize, length);
    // The bytes are left uninitialised, which spares zeroing a whole block; no position refers to
    // a byte before Append has copied text there.
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
    m_blockUsed = 0;
  }
  const std::uint64_t block = m_blocks.size() - 1;
  // The offset fits the low 32 bits because a block is no larger than BlockSize or one text, and
  // Append refuses texts whose length exceeds 32 bits.
  m_positions.push_back(block << 32 | m_blockUsed);
  char* place = m_blocks.back().get() + m_blockUsed;
  m_blockUsed += length;
  return place;
}

std::uint16_t ResultListModel::DeviceIndex(std::uint64_t device) {
  // A list holds few volumes, and the newest is the likeliest: the search goes volume by volume.
  for (std::size_t index = m_devices.size(); index > 0; --index) {
    if (m_devices[index - 1] == device) {
      return static_cast<std::uint16_t>(index - 1);
    }
  }
  // Places 0 to 65535 fit the 16-bit field, so 65536 devices can be held and the next new one is
  // refused.
  if (m_devices.size() > std::numeric_limits<std::uint16_t>::max()) {
    throw std::length_error("Result list full");
  }
  m_devices.push_back(device);
  return static_cast<std::uint16_t>(m_devices.size() - 1);
}

// Sets the mark even on a disabled entry; setData is where the user's changes to such entries are
// turned away.
void ResultListModel::SetChecked(std::size_t index, bool checked) {
  std::uint8_t& flags = m_flags[ValidIndex(index, "check mark")];
  const auto changed =
      static_cast<std::uint8_t>(checked ? flags | CheckedFlag : flags & ~CheckedFlag);
  if (changed == flags) {
    return;
  }
  flags = changed;
  // A row still held back by a suspension is unknown to the views, so no signal may name it. They
  // read its current mark once it is inserted.
  if (index < static_cast<std::size_t>(m_shownCount)) {
    const QModelIndex row = createIndex(static_cast<int>(index), 0);
    emit dataChanged(row, row, {Qt::CheckStateRole});
  }
}

// Leaves the check mark as it was and drops any recorded reason for the entry not being removed. A
// second call does nothing.
void ResultListModel::Disable(std::size_t index) {
  std::uint8_t& flags = m_flags[ValidIndex(index, "disable")];
  if ((flags & EnabledFlag) == 0) {
    return;
  }
  flags = static_cast<std::uint8_t>(flags & ~EnabledFlag);
  if (!m_notRemoved.empty()) {
    m_notRemoved.erase(index);
  }
  if (index < static_cast<std::size_t>(m_shownCount)) {
    const QModelIndex row = createIndex(static_cast<int>(index), 0);
    // No role list means that every role may have changed: the greyed look, the tooltip and
    // whether the mark can be edited all depend on this flag.
    emit dataChanged(row, row);
  }
}

void ResultListModel::SetNotRemoved(std::size_t index, const platform::DeleteResult& why) {
  m_notRemoved[ValidIndex(index, "reason")] = why;
  if (index < static_cast<std::size_t>(m_shownCount)) {
    const QModelIndex row = createIndex(static_cast<int>(index), 0);
    emit dataChanged(row, row, {Qt::ToolTipRole});
  }
}

std::optional<platform::DeleteResult> ResultListModel::NotRemoved(std::size_t index) const {
  const auto found = m_notRemoved.find(ValidIndex(index, "reason"));
  if (found == m_notRemoved.end()) {
    return std::nullopt;
  }
  return found->second;
}

// Empties all containers within one model reset and gives their memory back. The suspension count
// is kept, so clearing during a suspension does not end it, and the generation number goes up even
// when the list was already empty.
void ResultListModel::Clear() {
  beginResetModel();
  m_blocks.clear();
  m_blocks.shrink_to_fit();
  m_blockUsed = 0;
  m_blockSize = 0;
  m_positions.clear();
  m_positions.shrink_to_fit();
  m_lengths.clear();
  m_lengths.shrink_to_fit();
  m_flags.clear();
  m_flags.shrink_to_fit();
  m_identities.clear();
  m_identities.shrink_to_fit();
  m_devices.clear();
  m_notRemoved.clear();
  m_shownCount = 0;
  ++m_generation;
  endResetModel();
}

void ResultListModel::SuspendPainting() {
  ++m_suspensions;
}

void ResultListModel::ResumePainting() {
  // A resume without a matching suspend is ignored, so the count cannot go below zero. After two
  // suspends, the first resume shows nothing and the second shows all pending entries.
  if (m_suspensions == 0) {
    return;
  }
  if (--m_suspensions == 0) {
    ShowPendingEntries();
  }
}

void ResultListModel::ShowPendingEntries() {
  const int count = static_cast<int>(m_flags.size());
  if (count == m_shownCount) {
    return;
  }
  // With 3 rows shown and 5 stored, rows 3 to 4 are announced. m_shownCount, which rowCount
  // reports, must change between the begin and end calls, as Qt requires. The early return above
  // avoids announcing an empty range.
  beginInsertRows({}, m_shownCount, count - 1);
  m_shownCount = count;
  endInsertRows();
}

void ResultListModel::AnnounceChangedMarks() {
  // With nothing shown, the last row would be -1, which is no valid index.
  if (m_shownCount > 0) {
    emit dataChanged(createIndex(0, 0), createIndex(m_shownCount - 1, 0), {Qt::CheckStateRole});
  }
}

void ResultListModel::CheckAllEnabled() {
  for (std::uint8_t& flags : m_flags) {
    if ((flags & EnabledFlag) != 0) {
      flags |= CheckedFlag;
    }
  }
  AnnounceChangedMarks();
}

// Flips the mark of enabled entries, including those not yet shown; disabled ones keep theirs.
void ResultListModel::InvertAllEnabled() {
  for (std::uint8_t& flags : m_flags) {
    if ((flags & EnabledFlag) != 0) {
      flags ^= CheckedFlag;
    }
  }
  AnnounceChangedMarks();
}

std::int64_t ResultListModel::CountEnabled() const {
  return std::count_if(m_flags.begin(), m_flags.end(),
                       [](std::uint8_t flags) { return (flags & EnabledFlag) != 0; });
}

bool ResultListModel::HasEnabledChecked() const {
  // CheckedFlag and EnabledFlag are the only bits ever stored, so one equality tests both at once.
  return std::any_of(m_flags.begin(), m_flags.end(),
                     [](std::uint8_t flags) { return flags == (EnabledFlag | CheckedFlag); });
}

bool ResultListModel::HasEnabledUnchecked() const {
  return std::any_of(m_flags.begin(), m_flags.end(),
                     [](std::uint8_t flags) { return flags == EnabledFlag; });
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a row of this flat list, and rows have no children.
  return parent.isValid() ? 0 : m_shownCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_shownCount) {
    return {};
  }
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      const std::string_view text = StoredText(row);
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::CheckStateRole:
      return Checked(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
      return EntryToolTip(StoredText(row), NotRemoved(row));
    case DisabledRole:
      return !Enabled(row);
    default:
      return {};
  }
}

bool ResultListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_shownCount) {
    return false;
  }
  const auto row = static_cast<std::size_t>(index.row());
  if (!Enabled(row)) {
    return false;
  }
  // Anything other than Qt::Checked, a partial mark included, clears the mark. SetChecked emits
  // the change signal, so none is needed here.
  SetChecked(row, value.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= m_shownCount) {
    return Qt::NoItemFlags;
  }
  // A disabled entry is disabled for deletion, not for the views: they would skip it when moving
  // the current entry. It is drawn greyed (DisabledRole) and its mark cannot be changed.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (Enabled(static_cast<std::size_t>(index.row()))) {
    flags |= Qt::ItemIsUserCheckable;
  }
  return flags;
}

}  // namespace ui
