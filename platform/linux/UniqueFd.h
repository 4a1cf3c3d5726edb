#pragma once

#include <unistd.h>

#include <memory>
#include <utility>

namespace platform::linux_fs {

// Owns a file descriptor and closes it on every path.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.m_fd, -1));
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return m_fd; }
  bool IsValid() const { return m_fd >= 0; }
  void Reset(int fd = -1) {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    m_fd = fd;
  }

 private:
  int m_fd = -1;
};

// A descriptor with several owners, closed when the last one lets go of it.
class SharedFd {
 public:
  SharedFd() = default;
  explicit SharedFd(UniqueFd fd) {
    if (fd.IsValid()) {
      m_fd = std::make_shared<UniqueFd>(std::move(fd));
    }
  }
  // `closed()` is called once the descriptor is closed.
  template <typename Closed>
  SharedFd(UniqueFd fd, Closed closed) {
    struct ClosingFd {
      ClosingFd(UniqueFd descriptor, Closed onClose)
          : fd(std::move(descriptor)), closed(std::move(onClose)) {}
      ~ClosingFd() {
        fd.Reset();
        closed();
      }
      UniqueFd fd;
      Closed closed;
    };
    if (fd.IsValid()) {
      auto owner = std::make_shared<ClosingFd>(std::move(fd), std::move(closed));
      m_fd = std::shared_ptr<UniqueFd>(owner, &owner->fd);
    }
  }

  int Get() const { return m_fd ? m_fd->Get() : -1; }
  bool IsValid() const { return m_fd != nullptr; }
  void Reset() { m_fd.reset(); }

 private:
  std::shared_ptr<UniqueFd> m_fd;
};

}  // namespace platform::linux_fs
