#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace dirtree {

// How long the tree waits for a folder of a drive that may hang: the limit the volume probes use.
inline constexpr std::chrono::milliseconds HangingListingWait{1500};

// Lists folders of drives that may hang (a share whose server went away) on threads of their own,
// and waits for each a limited time. A folder whose listing is still running is not asked again:
// it has no answer, at once, until that listing ends, and a late answer is dropped.
class TimeLimitedListings {
 public:
  TimeLimitedListings();

  struct Result {
    bool answered = false;
    // The folder's entries, read in full; null when it cannot be listed.
    std::unique_ptr<platform::FolderEnumeration> listing;
  };

  // Lists the folder of the mask ("D:\DATA\*.*") through `fileSystem`, which the listing's
  // thread keeps for as long as it runs.
  Result List(std::shared_ptr<platform::FileSystem> fileSystem, const std::string& mask,
              std::chrono::milliseconds wait = HangingListingWait);

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace dirtree
