#pragma once

#include <string>
#include <vector>

#include "core/ResultList.h"

namespace test_support {

// The texts of a result list's entries, in list order.
inline std::vector<std::string> EntryTexts(const core::ResultList& list) {
  std::vector<std::string> texts;
  for (std::size_t index = 0; index < list.Count(); ++index) {
    texts.push_back(list.Text(index));
  }
  return texts;
}

}  // namespace test_support
