/*
 * Checks that changes made to environment variables through a scoped object are undone when it is
 * destroyed. The fixture gives one variable a known value and removes another, the tests change
 * them in an inner block, and the values are read again after it.
 */
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {
namespace {

constexpr char Set[] = "VIGNETRIX_SCOPED_SET";
constexpr char Unset[] = "VIGNETRIX_SCOPED_UNSET";

std::optional<std::string> ValueOf(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

class ScopedEnvironmentTest : public testing::Test {
 protected:
  ScopedEnvironmentTest() {
    ::setenv(Set, "before", 1);
    ::unsetenv(Unset);
  }
  ~ScopedEnvironmentTest() override {
    ::unsetenv(Set);
    ::unsetenv(Unset);
  }
};

TEST_F(ScopedEnvironmentTest, GivesBackWhatEachVariableHeldBeforeItsFirstChange) {
  {
    ScopedEnvironment environment(Set, "first");
    environment.Set(Set, "second");
    environment.Set(Unset, "made");
    // Null removes the variable. However often it is made and removed in the block, it must end
    // absent, as it was before the first of these changes.
    environment.Set(Unset, nullptr);
    environment.Set(Unset, "made again");
    EXPECT_EQ(ValueOf(Set), "second");
    EXPECT_EQ(ValueOf(Unset), "made again");
  }
  EXPECT_EQ(ValueOf(Set), "before");
  EXPECT_EQ(ValueOf(Unset), std::nullopt);
}

TEST_F(ScopedEnvironmentTest, ARemovedVariableComesBack) {
  {
    const ScopedEnvironment environment(Set, nullptr);
    EXPECT_EQ(ValueOf(Set), std::nullopt);
  }
  EXPECT_EQ(ValueOf(Set), "before");
}

}  // namespace
}  // namespace test_support
