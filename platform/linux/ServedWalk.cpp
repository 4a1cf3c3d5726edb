/*
 * Walks a folder tree through a volume server. Requests start with a VolumeCall byte, and answers
 * are read field by field in a fixed order. Open gets a handle for the top folder, List fetches
 * entries, and Subfolder names a child relative to the listed folder's handle. Shared ServedHandle
 * objects keep the server's side alive, so a subfolder holds its parent's handle until its own
 * List is answered.
 */
#include "platform/linux/ServedWalk.h"

#include <cerrno>

#include "platform/linux/LinuxWalkedFolder.h"

namespace platform::linux_fs {
// Runs when the last shared owner goes, so each handle number needs a single ServedHandle; a
// second one would release it twice.
ServedHandle::~ServedHandle() {
  MessageWriter release;
  release.Byte(static_cast<std::uint8_t>(VolumeCall::Release)).Number(m_handle);
  m_server->Send(release);
}

std::unique_ptr<FolderEnumeration> ServedListing::Read(
    const std::shared_ptr<VolumeServerConnection>& server, MessageReader& answer) {
  // A zero flag means no listing follows, so neither entries nor a handle may be read.
  if (answer.Byte() == 0) {
    return nullptr;
  }
  std::vector<ServedEntry> entries = ReadListing(answer);
  auto handle = std::make_shared<ServedHandle>(server, answer.Number());
  return std::make_unique<ServedListing>(std::move(entries), std::move(handle));
}

bool ServedListing::Next() {
  // m_next counts the entries already handed out, so the current one is m_next - 1 and the
  // accessors need a Next that returned true. With two entries, m_next goes 1, 2, then stays 2 as
  // Next returns false.
  if (m_next >= m_entries.size()) {
    return false;
  }
  ++m_next;
  m_statusRead = false;
  return true;
}

std::uint32_t ServedListing::Attributes(std::uint32_t wanted) {
  const ServedEntry& entry = m_entries[m_next - 1];
  if (ListingAnswers(entry, wanted)) {
    return entry.attributes;
  }
  MessageWriter request;
  request.Byte(static_cast<std::uint8_t>(VolumeCall::EntryAttributes))
      .Number(m_handle->Handle())
      .Number(m_next - 1)
      .Number(wanted);
  const std::optional<std::string> answer = m_handle->Server().Call(request);
  if (!answer) {
    // Without an answer, the attributes that came with the listing have to do.
    return entry.attributes;
  }
  MessageReader reader(*answer);
  return static_cast<std::uint32_t>(reader.Number());
}

void ServedListing::ReadStatus() {
  if (m_statusRead) {
    return;
  }
  // Set before the call, so an unanswered request is not repeated for this entry: size 0, a blank
  // identity and EIO stand until Next moves on. StatusError does not trigger this read itself.
  m_statusRead = true;
  m_size = 0;
  m_identity = FileIdentity{};
  m_statusError = EIO;
  MessageWriter request;
  request.Byte(static_cast<std::uint8_t>(VolumeCall::EntryStatus))
      .Number(m_handle->Handle())
      .Number(m_next - 1);
  if (const std::optional<std::string> answer = m_handle->Server().Call(request)) {
    MessageReader reader(*answer);
    m_size = reader.Number();
    m_identity = reader.Identity();
    m_statusError = static_cast<int>(reader.Number());
  }
}

std::uint64_t ServedListing::Size() {
  ReadStatus();
  return m_size;
}

FileIdentity ServedListing::Identity() {
  ReadStatus();
  return m_identity;
}

bool ServedListing::Rewind() {
  m_next = 0;
  return true;
}

ServedWalkedFolder::ServedWalkedFolder(std::shared_ptr<VolumeServerConnection> server,
                                       std::shared_ptr<ServedHandle> parent, std::string name,
                                       std::size_t parallelListings)
    : m_server(std::move(server)),
      m_parent(std::move(parent)),
      m_name(std::move(name)),
      m_parallelListings(parallelListings) {}

std::unique_ptr<WalkedFolder> ServedWalkedFolder::Open(
    std::shared_ptr<VolumeServerConnection> server, const std::string& folder) {
  MessageWriter request;
  request.Byte(static_cast<std::uint8_t>(VolumeCall::OpenWalk)).Text(folder);
  const std::optional<std::string> answer = server->Call(request);
  if (!answer) {
    return std::make_unique<UnreachableWalkedFolder>(EIO);
  }
  MessageReader reader(*answer);
  const std::size_t parallelListings = reader.Number();
  auto top = std::make_shared<ServedHandle>(server, reader.Number());
  // The top has no parent or name; it gets its own handle below, so List takes the same branch as
  // for a folder listed again.
  auto walked = std::make_unique<ServedWalkedFolder>(std::move(server), nullptr, std::string(),
                                                     parallelListings);
  walked->m_own = std::move(top);
  return walked;
}

std::unique_ptr<FolderEnumeration> ServedWalkedFolder::List() {
  const bool listedBefore = m_own != nullptr;
  MessageWriter request;
  request.Byte(static_cast<std::uint8_t>(VolumeCall::List))
      .Number(listedBefore ? m_own->Handle() : m_parent->Handle())
      .Text(listedBefore ? std::string() : m_name);
  const std::optional<std::string> answer = m_server->Call(request);
  if (!answer) {
    m_listingError = EIO;
    return nullptr;
  }
  MessageReader reader(*answer);
  const std::uint64_t handle = reader.Number();
  // The handle comes even when the listing is null. Once it is held, the parent's is no longer
  // needed and may be released.
  if (!listedBefore) {
    m_own = std::make_shared<ServedHandle>(m_server, handle);
    m_parent.reset();
  }
  m_listingError = static_cast<int>(reader.Number());
  return ServedListing::Read(m_server, reader);
}

std::unique_ptr<WalkedFolder> ServedWalkedFolder::Subfolder(const std::string& name) {
  if (!m_own) {
    return std::make_unique<UnreachableWalkedFolder>(m_listingError);
  }
  return std::make_unique<ServedWalkedFolder>(m_server, m_own, name, m_parallelListings);
}

}  // namespace platform::linux_fs
