#include "core/Wildcard.h"

#include <gtest/gtest.h>

#include "tests/core/WildcardCases.h"

namespace core {
namespace {

TEST(MatchWildcardTest, MatchesEveryCase) {
  for (const WildcardCase& test : WildcardCases) {
    EXPECT_EQ(MatchWildcard(test.name, test.pattern), test.matches)
        << "pattern '" << test.pattern << "', name '" << test.name << "'";
  }
}

}  // namespace
}  // namespace core
