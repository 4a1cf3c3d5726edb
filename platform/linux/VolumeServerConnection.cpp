#include "platform/linux/VolumeServerConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/linux/UniqueFd.h"

namespace platform::linux_fs {
namespace {

// The descriptor the server finds its socket at.
constexpr int ServerSocket = 3;
constexpr std::chrono::seconds GreetingWait{10};

// Runs in the child of a process that may have other threads: system calls only. The server is
// the child of this child, which ends at once: the server belongs to no one in the program, and
// the system reaps it whenever it ends, however long a volume keeps it.
[[noreturn]] void StartInChild(const char* program, int socket, int nothing) {
  if (::fork() != 0) {
    ::_exit(0);
  }
  // Nothing of the program's stays open in a server that may wait for ever: not its output (a
  // pipe someone reads to the end), nor any other descriptor.
  ::dup2(nothing, 0);
  ::dup2(nothing, 1);
  ::dup2(nothing, 2);
  if (socket != ServerSocket) {
    ::dup2(socket, ServerSocket);
  } else {
    ::fcntl(ServerSocket, F_SETFD, 0);
  }
  ::close_range(ServerSocket + 1, UINT_MAX, 0);
  char* const arguments[] = {const_cast<char*>(program), nullptr};
  ::execv(program, arguments);
  ::_exit(127);
}

// True once the server has answered the greeting with its empty message, within a time that any
// server that starts at all takes: it answers before it asks anything of a volume.
bool Greeted(int socket) {
  pollfd ready{socket, POLLIN, 0};
  int polled = 0;
  do {
    polled =
        ::poll(&ready, 1,
               static_cast<int>(
                   std::chrono::duration_cast<std::chrono::milliseconds>(GreetingWait).count()));
  } while (polled < 0 && errno == EINTR);
  if (polled <= 0) {
    return false;
  }
  std::uint32_t length = 1;
  return ::recv(socket, &length, sizeof length, MSG_WAITALL) ==
             static_cast<ssize_t>(sizeof length) &&
         length == 0;
}

}  // namespace

struct VolumeServerConnection::Shared {
  explicit Shared(UniqueFd connected) : socket(std::move(connected)) {}

  // A call waiting for its answer, on its caller's stack: woken alone when the answer comes, as
  // many callers wait at once (the readers of a walk).
  struct Waiting {
    std::optional<std::string> answer;
    std::condition_variable answered;
  };

  UniqueFd socket;
  std::mutex writing;
  std::mutex mutex;
  std::uint64_t lastRequest = 0;
  // The calls sent and not yet answered; each leaves it before its caller goes on.
  std::map<std::uint64_t, Waiting*> pending;
  bool gone = false;
};

VolumeServerConnection::VolumeServerConnection(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared)) {}

std::shared_ptr<VolumeServerConnection> VolumeServerConnection::Start(const std::string& program,
                                                                      const std::string& greeting) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return nullptr;
  }
  UniqueFd ours(ends[0]);
  UniqueFd theirs(ends[1]);
  const UniqueFd nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!nothing.IsValid()) {
    return nullptr;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    StartInChild(program.c_str(), theirs.Get(), nothing.Get());
  }
  if (child < 0) {
    return nullptr;
  }
  ::waitpid(child, nullptr, 0);
  theirs.Reset();
  auto shared = std::make_shared<Shared>(std::move(ours));
  if (!WriteFrame(shared->socket.Get(), greeting) || !Greeted(shared->socket.Get())) {
    return nullptr;
  }
  try {
    std::thread(&VolumeServerConnection::ReadAnswers, shared).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  return std::shared_ptr<VolumeServerConnection>(new VolumeServerConnection(std::move(shared)));
}

VolumeServerConnection::~VolumeServerConnection() {
  // The reader sees the end of the stream and lets go of the socket; the server sees it too.
  ::shutdown(m_shared->socket.Get(), SHUT_RDWR);
}

void VolumeServerConnection::ReadAnswers(std::shared_ptr<Shared> shared) {
  FrameReader reader(shared->socket.Get());
  for (;;) {
    std::optional<std::string> answer = reader.Next();
    std::uint64_t request = 0;
    if (answer && answer->size() >= sizeof request) {
      request = MessageReader(*answer).Number();
    }
    const std::lock_guard lock(shared->mutex);
    if (!answer) {
      shared->gone = true;
      for (const auto& [number, waiting] : shared->pending) {
        waiting->answered.notify_one();
      }
      return;
    }
    const auto waiting = shared->pending.find(request);
    if (waiting != shared->pending.end()) {
      waiting->second->answer = std::move(*answer);
      waiting->second->answered.notify_one();
    }
  }
}

std::optional<std::string> VolumeServerConnection::Call(const MessageWriter& request) {
  Shared& shared = *m_shared;
  Shared::Waiting waiting;
  std::uint64_t number = 0;
  {
    const std::lock_guard lock(shared.mutex);
    if (shared.gone) {
      return std::nullopt;
    }
    number = ++shared.lastRequest;
    shared.pending.emplace(number, &waiting);
  }
  MessageWriter message;
  message.Number(number);
  std::string frame = message.Data() + request.Data();
  bool sent = false;
  {
    const std::lock_guard lock(shared.writing);
    sent = WriteFrame(shared.socket.Get(), frame);
  }
  std::unique_lock lock(shared.mutex);
  if (sent) {
    waiting.answered.wait(lock, [&] { return waiting.answer.has_value() || shared.gone; });
  }
  std::optional<std::string> answer = std::move(waiting.answer);
  shared.pending.erase(number);
  lock.unlock();
  if (!answer) {
    return std::nullopt;
  }
  MessageReader reader(*answer);
  reader.Number();
  if (static_cast<AnswerStatus>(reader.Byte()) == AnswerStatus::Failed) {
    throw std::runtime_error(reader.Text());
  }
  const std::size_t header = sizeof(std::uint64_t) + 1;
  return answer->substr(header);
}

void VolumeServerConnection::Send(const MessageWriter& message) {
  MessageWriter numbered;
  numbered.Number(0);
  const std::lock_guard lock(m_shared->writing);
  WriteFrame(m_shared->socket.Get(), numbered.Data() + message.Data());
}

bool VolumeServerConnection::Gone() const {
  const std::lock_guard lock(m_shared->mutex);
  return m_shared->gone;
}

}  // namespace platform::linux_fs
