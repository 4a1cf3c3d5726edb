#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/linux/VolumeMessages.h"

namespace platform::linux_fs {

// The program's end of a volume server: a process that makes the calls into one volume that may
// never answer (VolumeServer.h). A thread that waits here waits on a socket, which any signal or
// the end of the program interrupts, never on the volume.
//
// Calls may come from many threads at once; each waits for its own answer. The connection's
// last owner closes it, and the server, told so by the socket, ends: at once, or, when one of its
// calls never returns, as soon as the volume answers or goes.
class VolumeServerConnection {
 public:
  // Starts `program` with `greeting`, its first message (the drives it serves), and waits for it
  // to answer; null when it cannot be started or does not answer.
  static std::shared_ptr<VolumeServerConnection> Start(const std::string& program,
                                                       const std::string& greeting);

  ~VolumeServerConnection();
  VolumeServerConnection(const VolumeServerConnection&) = delete;
  VolumeServerConnection& operator=(const VolumeServerConnection&) = delete;

  // Sends the call with its arguments and waits for the results; nothing once the server has
  // gone. A call the server failed raises std::runtime_error with its message.
  std::optional<std::string> Call(const MessageWriter& request);

  // Sends a message that has no answer.
  void Send(const MessageWriter& message);

  // True once the server has gone: every call then gives nothing.
  bool Gone() const;

 private:
  struct Shared;
  explicit VolumeServerConnection(std::shared_ptr<Shared> shared);
  static void ReadAnswers(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> m_shared;
};

}  // namespace platform::linux_fs
