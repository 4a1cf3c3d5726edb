/*
 * Checks the number grouping, ordering and case mapping of a locale chosen through LC_ALL. Each
 * test sets the variable first and then constructs the locale, because a change made afterwards
 * would come too late.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/PosixLocale.h"
#include "tests/support/ScopedEnvironment.h"

namespace platform::linux_fs {
namespace {

// The locale is read from the environment when it is made.
class PosixLocaleTest : public testing::Test {
 protected:
  void UseLocale(const char* name) { m_environment.Set("LC_ALL", name); }

 private:
  test_support::ScopedEnvironment m_environment;
};

TEST_F(PosixLocaleTest, GroupsWithACommaWhereTheLocaleNamesNoSeparator) {
  for (const char* name : {"C", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    UseLocale(name);
    EXPECT_EQ(PosixLocale().ThousandsSeparator(), ",") << name;
  }
}

TEST_F(PosixLocaleTest, SortsIgnoringCaseAndMapsCaseOneCharacterAtATime) {
  UseLocale("C.UTF-8");
  PosixLocale locale;
  std::vector<std::string> names = {"gamma", "beta", "Alpha", "Beta2", "ÉCOLE", "école"};
  // "ÉCOLE" and "école" compare as equal, so only a stable sort guarantees that they keep their
  // input order and the expected list holds.
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& left, const std::string& right) {
                     return locale.CompareIgnoreCase(left, right) < 0;
                   });
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Beta2", "gamma", "ÉCOLE", "école"}));
  EXPECT_EQ(locale.CompareIgnoreCase("ΣΊΣΥΦΟΣ", "σίσυφος"), 0);
  // "ß" has no single-character capital and stays, while "ǆ" has one; the result keeps one
  // character for each character given.
  EXPECT_EQ(locale.ToUpper("Straße ǆ"), "STRAßE Ǆ");
  EXPECT_EQ(locale.ToLower("ÉCOLE"), "école");
  // Text that is not UTF-8 has its ASCII letters mapped alone.
  EXPECT_EQ(locale.ToLower("ÉCOLE Ab\xFF"),
            "\xC3\x89"
            "cole ab\xFF");
}

}  // namespace
}  // namespace platform::linux_fs
