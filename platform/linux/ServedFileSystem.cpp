/*
 * Sends file system calls either straight to LinuxFileSystem or, as a message, to the volume
 * server of the path's drive. ServerOf makes that choice from the drive letter, and its result has
 * three cases: nothing means call directly, a null pointer means the drive cannot be asked, and a
 * connection is handed to Ask. Answers are decoded field by field in the order they were written,
 * and a missing answer becomes the method's own failure value. Between BeginPass and EndPass,
 * m_serversInPass remembers which servers were told of the pass, so that the same ones hear of its
 * end.
 */
#include "platform/linux/ServedFileSystem.h"

#include <cctype>
#include <cerrno>
#include <stdexcept>

#include "platform/FileAttributes.h"
#include "platform/linux/LinuxWalkedFolder.h"
#include "platform/linux/ServedWalk.h"

namespace platform::linux_fs {
namespace {

MessageWriter Request(VolumeCall call) {
  MessageWriter request;
  // The call's number goes first; callers append the arguments after it, in the order the server
  // is to read them.
  request.Byte(static_cast<std::uint8_t>(call));
  return request;
}

std::optional<std::string> ReadOptionalText(MessageReader& answer) {
  const bool present = answer.Byte() != 0;
  // The text is read even when the flag says there is none, so the reader ends past both fields
  // either way.
  std::string text = answer.Text();
  if (!present) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

ServedFileSystem::ServedFileSystem(DriveTable& drives, LinuxFileSystem& direct,
                                   std::shared_ptr<VolumeServers> servers)
    : m_drives(drives), m_direct(direct), m_servers(std::move(servers)) {}

std::optional<std::shared_ptr<VolumeServerConnection>> ServedFileSystem::ServerOf(
    const std::string& path) {
  // A path without a drive letter, such as "\\host\share", belongs to no served drive and is
  // called directly.
  if (!m_servers || path.size() < 2 || path[1] != ':') {
    return std::nullopt;
  }
  // Drives are looked up by capital letter, so "c:\x" asks for 'C'. The cast is needed because
  // toupper is undefined for negative char values.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  const Drive* drive = m_drives.Find(letter);
  if (drive == nullptr || !m_servers->Serves(*drive)) {
    return std::nullopt;
  }
  std::shared_ptr<VolumeServerConnection> server =
      m_servers->For(m_drives, *drive, m_direct.HomeTrashPath());
  // Servers hear of a pass on their first use in it, ahead of the request that brought them here.
  // insert reports true once per connection, so BeginPass is not repeated; a connection that
  // replaces another during the pass is a new pointer and is told as well.
  if (server && m_passes > 0 && m_serversInPass.insert(server).second) {
    server->Send(Request(VolumeCall::BeginPass));
  }
  return server;
}

std::optional<std::string> ServedFileSystem::Ask(
    const std::shared_ptr<VolumeServerConnection>& server, const MessageWriter& request) {
  // A call the server failed (out of memory, or of threads for it) has no answer, as a call on a
  // server that has gone: what the file system answers for a volume that cannot be asked.
  try {
    // A null server ends the same way as a lost one, so callers need to test just the answer.
    return server ? server->Call(request) : std::nullopt;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::optional<VolumeInformation> ServedFileSystem::GetVolumeInformation(const std::string& root) {
  const auto server = ServerOf(root);
  if (!server) {
    return m_direct.GetVolumeInformation(root);
  }
  const auto answer = Ask(*server, Request(VolumeCall::VolumeInformation).Text(root));
  if (!answer) {
    return std::nullopt;
  }
  MessageReader reader(*answer);
  // A zero flag means the volume gave no information; label and serial are read after a nonzero
  // one.
  if (reader.Byte() == 0) {
    return std::nullopt;
  }
  VolumeInformation information;
  information.label = reader.Text();
  information.serial = static_cast<std::uint32_t>(reader.Number());
  return information;
}

std::optional<std::uint64_t> ServedFileSystem::GetTotalSize(const std::string& root) {
  const auto server = ServerOf(root);
  if (!server) {
    return m_direct.GetTotalSize(root);
  }
  const auto answer = Ask(*server, Request(VolumeCall::TotalSize).Text(root));
  if (!answer) {
    return std::nullopt;
  }
  MessageReader reader(*answer);
  const bool known = reader.Byte() != 0;
  const std::uint64_t size = reader.Number();
  return known ? std::optional<std::uint64_t>(size) : std::nullopt;
}

std::unique_ptr<FolderEnumeration> ServedFileSystem::FindFirst(const std::string& pattern,
                                                               NameMatching matching) {
  const auto server = ServerOf(pattern);
  if (!server) {
    return m_direct.FindFirst(pattern, matching);
  }
  const auto answer =
      Ask(*server,
          Request(VolumeCall::FindFirst).Text(pattern).Byte(static_cast<std::uint8_t>(matching)));
  // No answer gives the caller a null listing rather than an exception.
  if (!answer) {
    return nullptr;
  }
  MessageReader reader(*answer);
  return ServedListing::Read(*server, reader);
}

std::uint32_t ServedFileSystem::GetFileAttributes(const std::string& path, NameMatching matching) {
  const auto server = ServerOf(path);
  if (!server) {
    return m_direct.GetFileAttributes(path, matching);
  }
  const auto answer = Ask(
      *server,
      Request(VolumeCall::GetFileAttributes).Text(path).Byte(static_cast<std::uint8_t>(matching)));
  if (!answer) {
    return InvalidFileAttributes;
  }
  MessageReader reader(*answer);
  return static_cast<std::uint32_t>(reader.Number());
}

bool ServedFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes,
                                         NameMatching matching, const FileIdentity& identity) {
  const auto server = ServerOf(path);
  if (!server) {
    return m_direct.SetFileAttributes(path, attributes, matching, identity);
  }
  // The fields carry path, attributes, matching and identity in that order; a change here needs
  // the same change where the server reads them.
  const auto answer = Ask(*server, Request(VolumeCall::SetFileAttributes)
                                       .Text(path)
                                       .Number(attributes)
                                       .Byte(static_cast<std::uint8_t>(matching))
                                       .Identity(identity));
  if (!answer) {
    return false;
  }
  MessageReader reader(*answer);
  return reader.Byte() != 0;
}

// Shared by DeleteFile and MoveToTrash, which differ just in the call number; on a directly called
// drive, any call but DeleteFile goes to the trash.
DeleteResult ServedFileSystem::Delete(VolumeCall call, const std::string& path,
                                      NameMatching matching, const FileIdentity& identity) {
  const auto server = ServerOf(path);
  if (!server) {
    return call == VolumeCall::DeleteFile ? m_direct.DeleteFile(path, matching, identity)
                                          : m_direct.MoveToTrash(path, matching, identity);
  }
  const auto answer =
      Ask(*server,
          Request(call).Text(path).Byte(static_cast<std::uint8_t>(matching)).Identity(identity));
  DeleteResult result;
  if (!answer) {
    result.systemError = EIO;
    return result;
  }
  MessageReader reader(*answer);
  const std::uint8_t outcome = reader.Byte();
  // The byte is checked before it becomes an enumerator, with Changed taken as the highest
  // outcome. An outcome added after Changed would be reported as EIO until this bound moves.
  if (outcome > static_cast<std::uint8_t>(DeleteResult::Outcome::Changed)) {
    result.systemError = EIO;
    return result;
  }
  result.outcome = static_cast<DeleteResult::Outcome>(outcome);
  result.systemError = static_cast<int>(reader.Number());
  return result;
}

DeleteResult ServedFileSystem::DeleteFile(const std::string& path, NameMatching matching,
                                          const FileIdentity& identity) {
  return Delete(VolumeCall::DeleteFile, path, matching, identity);
}

DeleteResult ServedFileSystem::MoveToTrash(const std::string& path, NameMatching matching,
                                           const FileIdentity& identity) {
  return Delete(VolumeCall::MoveToTrash, path, matching, identity);
}

std::unique_ptr<WalkedFolder> ServedFileSystem::OpenWalk(const std::string& folder) {
  auto server = ServerOf(folder);
  if (!server) {
    return m_direct.OpenWalk(folder);
  }
  // This method does not go through Ask, so the null server has to be caught before Open; the
  // caller gets a folder carrying EIO instead of a null pointer.
  if (!*server) {
    return std::make_unique<UnreachableWalkedFolder>(EIO);
  }
  return ServedWalkedFolder::Open(std::move(*server), folder);
}

bool ServedFileSystem::DirectoryExists(const std::string& path) {
  const auto server = ServerOf(path);
  if (!server) {
    return m_direct.DirectoryExists(path);
  }
  const auto answer = Ask(*server, Request(VolumeCall::DirectoryExists).Text(path));
  // A drive that gives no answer counts as not having the folder.
  return answer && MessageReader(*answer).Byte() != 0;
}

std::optional<std::string> ServedFileSystem::GetStoredName(const std::string& path) {
  const auto server = ServerOf(path);
  if (!server) {
    return m_direct.GetStoredName(path);
  }
  const auto answer = Ask(*server, Request(VolumeCall::StoredName).Text(path));
  // The caller cannot tell a lost server from a name that was not found: both give nothing.
  if (!answer) {
    return std::nullopt;
  }
  MessageReader reader(*answer);
  return ReadOptionalText(reader);
}

std::optional<std::string> ServedFileSystem::ToUnixPath(const std::string& dosPath,
                                                        NameMatching matching) {
  const auto server = ServerOf(dosPath);
  if (!server) {
    return m_direct.ToUnixPath(dosPath, matching);
  }
  const auto answer =
      Ask(*server,
          Request(VolumeCall::UnixPath).Text(dosPath).Byte(static_cast<std::uint8_t>(matching)));
  if (!answer) {
    return std::nullopt;
  }
  MessageReader reader(*answer);
  return ReadOptionalText(reader);
}

void ServedFileSystem::BeginPass() {
  // Passes nest, and the direct file system is told of each level. Servers are left to ServerOf,
  // so a drive the pass never touches gets no message.
  ++m_passes;
  m_direct.BeginPass();
}

void ServedFileSystem::EndPass() {
  m_direct.EndPass();
  // Just the end of the outermost pass reaches the servers: after two begins the count goes 2, 1,
  // 0, and they are told at 0. Each call must pair with an earlier BeginPass, or the count falls
  // below zero and the next pass would not be announced.
  if (--m_passes > 0) {
    return;
  }
  for (const auto& server : m_serversInPass) {
    server->Send(Request(VolumeCall::EndPass));
  }
  // Without this, insert in ServerOf would find the old entries and the next pass would never be
  // announced to these servers; it also drops the references that kept their connections alive.
  m_serversInPass.clear();
}

}  // namespace platform::linux_fs
