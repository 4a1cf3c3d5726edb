#pragma once

#include <cstdint>

#include "core/StopSignal.h"

namespace core {

// The running state of a search, kept by whoever runs it and handed to the search engine.
struct SearchState {
  // Read between the calls of the walk; once requested, no further match is listed and no
  // further folder entered.
  StopSignal stop;
  // Matches and the sum of their sizes in bytes since the last reset. Wide enough for any disk.
  std::int64_t FoundCount = 0;
  std::int64_t FoundTotal = 0;
};

}  // namespace core
