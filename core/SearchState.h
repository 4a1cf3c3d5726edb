#pragma once

#include <cstdint>

namespace core {

// The running state of a search, kept by whoever runs it and handed to the search engine.
struct SearchState {
  // Read before every directory entry; the search stops once it is cleared (only ever while the
  // caller's window runs, inside ProgressHook::PumpMessages).
  bool ContinueSearch = true;
  // Matches and the sum of their sizes in bytes since the last reset. Wide enough for any disk.
  std::int64_t FoundCount = 0;
  std::int64_t FoundTotal = 0;
};

}  // namespace core
