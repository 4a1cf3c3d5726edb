#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileIdentity.h"

namespace platform::linux_fs {

// The calls a volume server answers (VolumeServer.h). Each request is its number, the call and
// its arguments; each answer its number, a status and the call's results.
enum class VolumeCall : std::uint8_t {
  VolumeInformation,
  TotalSize,
  FindFirst,
  GetFileAttributes,
  SetFileAttributes,
  DeleteFile,
  MoveToTrash,
  OpenWalk,
  List,
  EntryAttributes,
  EntryStatus,
  DirectoryExists,
  StoredName,
  UnixPath,
  Release,
  BeginPass,
  EndPass,
};

enum class AnswerStatus : std::uint8_t { Answered, Failed };

// A message being written: numbers in the machine's own byte order, since both ends run on it.
class MessageWriter {
 public:
  MessageWriter& Byte(std::uint8_t value);
  MessageWriter& Number(std::uint64_t value);
  MessageWriter& Text(std::string_view text);
  MessageWriter& Identity(const FileIdentity& identity);

  const std::string& Data() const { return m_data; }

 private:
  std::string m_data;
};

// A message being read. A message shorter than what is read from it raises
// std::runtime_error.
class MessageReader {
 public:
  explicit MessageReader(std::string_view data) : m_data(data) {}

  std::uint8_t Byte();
  std::uint64_t Number();
  std::string Text();
  FileIdentity Identity();

 private:
  std::string_view Take(std::size_t length);

  std::string_view m_data;
};

// Writes one message whole, its length first, on a stream socket; false once the peer has gone.
bool WriteFrame(int socket, std::string_view message);

// Reads the messages of a stream socket one by one.
class FrameReader {
 public:
  explicit FrameReader(int socket) : m_socket(socket) {}

  // The next message; nothing once the peer has gone or sent what is not a message.
  std::optional<std::string> Next();

 private:
  bool Fill(std::size_t wanted);

  int m_socket;
  std::string m_buffer;
  std::size_t m_start = 0;
};

}  // namespace platform::linux_fs
