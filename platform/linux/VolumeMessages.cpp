/*
 * Packs values into flat byte strings, unpacks them again, and carries each string over a stream
 * socket as a four-byte length followed by that many bytes. Messages hold no field tags, so both
 * ends must handle the same fields in the same order. Text is a 64-bit length, then its bytes. A
 * message that is too short throws while it is decoded, whereas a socket that ends or fails shows
 * in the return value.
 */
#include "platform/linux/VolumeMessages.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::linux_fs {
namespace {

// Far more than the largest folder listing: a length beyond it is no message of ours.
constexpr std::uint32_t LargestMessage = 1u << 30;

// Copies rather than casting the pointer, since a number may start at an unaligned offset. The
// caller must supply at least sizeof(Value) bytes.
template <typename Value>
Value Decode(std::string_view bytes) {
  Value value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

}  // namespace

MessageWriter& MessageWriter::Byte(std::uint8_t value) {
  m_data += static_cast<char>(value);
  return *this;
}

MessageWriter& MessageWriter::Number(std::uint64_t value) {
  m_data.append(reinterpret_cast<const char*>(&value), sizeof value);
  return *this;
}

MessageWriter& MessageWriter::Text(std::string_view text) {
  Number(text.size());
  m_data.append(text);
  return *this;
}

MessageWriter& MessageWriter::Identity(const FileIdentity& identity) {
  Byte(static_cast<std::uint8_t>(identity.basis));
  Number(identity.device);
  Number(identity.inode);
  Number(identity.size);
  Number(static_cast<std::uint64_t>(identity.seconds));
  return Number(identity.nanoseconds);
}

// Checks the length first because substr would quietly shorten a view that runs past the end. The
// result points into the caller's bytes, so it must not outlive them.
std::string_view MessageReader::Take(std::size_t length) {
  if (length > m_data.size()) {
    throw std::runtime_error("message du serveur de volume tronqué");
  }
  const std::string_view taken = m_data.substr(0, length);
  m_data.remove_prefix(length);
  return taken;
}

std::uint8_t MessageReader::Byte() {
  return static_cast<std::uint8_t>(Take(1)[0]);
}

std::uint64_t MessageReader::Number() {
  return Decode<std::uint64_t>(Take(sizeof(std::uint64_t)));
}

std::string MessageReader::Text() {
  return std::string(Take(Number()));
}

FileIdentity MessageReader::Identity() {
  FileIdentity identity;
  const std::uint8_t basis = Byte();
  if (basis > static_cast<std::uint8_t>(FileIdentity::Basis::UnnumberedSizeAndModificationTime)) {
    throw std::runtime_error("identité de fichier inconnue du serveur de volume");
  }
  identity.basis = static_cast<FileIdentity::Basis>(basis);
  identity.device = Number();
  identity.inode = Number();
  identity.size = Number();
  identity.seconds = static_cast<std::int64_t>(Number());
  identity.nanoseconds = static_cast<std::uint32_t>(Number());
  return identity;
}

bool WriteFrame(int socket, std::string_view message) {
  if (message.size() > LargestMessage) {
    return false;
  }
  const auto length = static_cast<std::uint32_t>(message.size());
  std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
  frame.append(message);
  std::size_t written = 0;
  // send may accept only part of the frame, so each turn resumes after the bytes already taken.
  // Threads that share a socket must hold one lock around the whole call, or their frames would
  // mix.
  while (written < frame.size()) {
    // No SIGPIPE when the peer has gone: that is an answer like any other here.
    const ssize_t sent =
        ::send(socket, frame.data() + written, frame.size() - written, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      return false;
    }
    written += static_cast<std::size_t>(sent);
  }
  return true;
}

bool FrameReader::Fill(std::size_t wanted) {
  while (m_buffer.size() - m_start < wanted) {
    if (m_start > 0 && m_start == m_buffer.size()) {
      m_buffer.clear();
      m_start = 0;
    }
    char block[65536];
    const ssize_t got = ::recv(m_socket, block, sizeof block, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    m_buffer.append(block, static_cast<std::size_t>(got));
  }
  return true;
}

std::optional<std::string> FrameReader::Next() {
  if (!Fill(sizeof(std::uint32_t))) {
    return std::nullopt;
  }
  const auto length =
      Decode<std::uint32_t>(std::string_view(m_buffer).substr(m_start, sizeof(std::uint32_t)));
  // Fill counts from m_start, which is still at the prefix: a 10-byte message needs 14 bytes
  // buffered. A length of 0 yields an empty string, which is distinct from nullopt.
  if (length > LargestMessage || !Fill(sizeof(std::uint32_t) + length)) {
    return std::nullopt;
  }
  std::string message = m_buffer.substr(m_start + sizeof(std::uint32_t), length);
  m_start += sizeof(std::uint32_t) + length;
  if (m_start == m_buffer.size()) {
    m_buffer.clear();
    m_start = 0;
  } else if (m_start > (1u << 20)) {
    // Moving the unread bytes to the front costs a copy, so it waits until over 1 MiB has been
    // consumed.
    m_buffer.erase(0, m_start);
    m_start = 0;
  }
  return message;
}

}  // namespace platform::linux_fs
