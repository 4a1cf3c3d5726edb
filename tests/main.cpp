#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>

#ifdef VIGNETRIX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// What a test mounts (a share model that never answers, a RAM disk) stays in a mount namespace of
// its process: it never reaches the other tests or the programs of the machine. Done before any
// thread is made, since a namespace is left only by the thread that leaves it. Where namespaces
// are refused (not root), nothing can be mounted either.
void KeepMountsToThisProcess() {
  if (::unshare(CLONE_NEWNS) != 0) {
    return;
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    std::perror("the tests' mounts cannot be made private");
    std::exit(EXIT_FAILURE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepMountsToThisProcess();
  // Test discovery runs this binary at build time, where no display may exist.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  TestApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
