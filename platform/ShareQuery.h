#pragma once

#include <string>

namespace platform {

// Tells which folders and drives this machine shares with others on the network.
class ShareQuery {
 public:
  virtual ~ShareQuery();

  // True when the folder or drive root (a DOS path, with or without its trailing backslash) is
  // itself shared; a folder below a shared one is not.
  virtual bool IsShared(const std::string& dosPath) = 0;
};

}  // namespace platform
