#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/support/ProcessRunner.h"

namespace {

// The names of the shared libraries a program loads, as ldd lists them ("libc.so.6").
std::set<std::string> LoadedLibraries(const std::string& program) {
  const test_support::ProcessResult listing = test_support::RunProcess("/usr/bin/ldd", {program});
  EXPECT_EQ(listing.exitStatus, 0) << listing.standardError;
  std::set<std::string> names;
  std::istringstream lines(listing.standardOutput);
  std::string name;
  std::string rest;
  while (lines >> name && std::getline(lines, rest)) {
    names.insert(name.substr(name.rfind('/') + 1));
  }
  return names;
}

// The command-line program runs where there may be no desktop at all, and every library it loads
// is paid for at each start.
TEST(CliLinkedLibrariesTest, LoadsNoQtLibraryNorWhatQtBringsAlong) {
  const std::set<std::string> libraries = LoadedLibraries(VIGNETRIX_CLI_PATH);
  ASSERT_TRUE(libraries.count("libc.so.6")) << "the listing was not read";
  for (const std::string& library : libraries) {
    for (const std::string refused : {"libQt", "libicu", "libglib"}) {
      EXPECT_NE(library.rfind(refused, 0), 0u) << library;
    }
  }
}

}  // namespace
