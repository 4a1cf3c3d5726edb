// Runs a test script as every test program runs (tests/main.cpp): in a mount namespace of its own,
// without the machine's network and user-space volumes.
//
//   run_isolated PROGRAM [ARGUMENT]...
#include <unistd.h>

#include <cstdio>

#include "tests/support/PrivateMounts.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: run_isolated PROGRAM [ARGUMENT]...\n");
    return 2;
  }
  test_support::IsolateMounts();
  ::execvp(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}
