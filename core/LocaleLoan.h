#pragma once

#include <memory>

namespace platform {
class Locale;
}  // namespace platform

namespace core {

// The user's locale lent to threads that may outlive the one that lends it: a worker or a reader
// left in a call that never returns wakes, maybe, after its owner has gone. Once the loan ends,
// what it lent maps nothing (the text stays as it is, and whatever such a thread finds is dropped
// anyway); ending it waits for the calls under way.
class LocaleLoan {
 public:
  explicit LocaleLoan(platform::Locale& locale);
  ~LocaleLoan();

  LocaleLoan(const LocaleLoan&) = delete;
  LocaleLoan& operator=(const LocaleLoan&) = delete;

  std::shared_ptr<platform::Locale> Lent() const;

 private:
  class Gate;
  std::shared_ptr<Gate> m_gate;
};

}  // namespace core
