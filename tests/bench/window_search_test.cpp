#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// bench/window_search on a folder that the window's tree does not select: the benchmark stops with
// an error that names the folder, instead of timing a search of whatever the tree selected.
namespace {

TEST(WindowSearchBenchmarkTest, AFolderTheTreeDoesNotSelectStopsTheBenchmark) {
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  // A trash folder carries the system attribute, and the tree does not show such folders.
  const QString trash = files.path() + "/.local/share/Trash/files";
  ASSERT_TRUE(QDir().mkpath(trash));
  for (const QString& folder : {trash, files.path() + "/gone"}) {
    QProcess benchmark;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    benchmark.setProcessEnvironment(environment);
    benchmark.start(VIGNETRIX_WINDOW_SEARCH_PATH,
                    {"--search-only", folder, "Vignettes Windows (thumbs.db)"});
    // A search of another folder (a whole drive) is no answer either.
    if (!benchmark.waitForFinished(60000)) {
      benchmark.kill();
      benchmark.waitForFinished();
      ADD_FAILURE() << "still running after a minute: " << folder.toStdString();
      continue;
    }
    EXPECT_EQ(benchmark.exitCode(), 2) << folder.toStdString();
    EXPECT_TRUE(benchmark.readAllStandardOutput().isEmpty()) << folder.toStdString();
    EXPECT_TRUE(QString::fromUtf8(benchmark.readAllStandardError()).contains(folder))
        << folder.toStdString();
  }
}

}  // namespace
