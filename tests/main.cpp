#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/PrivateMounts.h"

#ifdef VIGNETRIX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  test_support::IsolateMounts();
  // Test discovery runs this binary at build time, where no display may exist.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  TestApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
