#include "platform/linux/qt/MountTableNotifier.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/HangingCall.h"

namespace platform::linux_fs {
namespace {

// Only ends a test whose report never comes; a report normally arrives within a fraction of it.
constexpr int ReportBoundMilliseconds = 5000;
// Several times the notifier's settling delay: a second report would have come by then.
constexpr int QuietMilliseconds = 1000;

// Runs the event loop until the handler quits it or the bound passes.
void RunEventLoop(QEventLoop& loop, int boundMilliseconds) {
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  bound.start(boundMilliseconds);
  loop.exec();
}

// A temporary folder to mount on, unmounted and removed at the end.
class MountTableNotifierTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "mounting a file system needs root";
    }
    // Mounts made here stay in this process's own mount namespace, so that tests running at the
    // same time neither see them nor disturb these.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      GTEST_SKIP() << "cannot make a mount namespace of our own: " << std::strerror(errno);
    }
    std::string pattern = std::filesystem::canonical(testing::TempDir()).string() +
                          "/mount_table_notifier_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    m_folder = pattern;
  }

  void TearDown() override {
    if (m_folder.empty()) {
      return;
    }
    while (::umount2(m_folder.c_str(), MNT_DETACH) == 0) {
    }
    ::rmdir(m_folder.c_str());
  }

  // The machine's drives from the mount table's text: its other volumes are not asked, so that one
  // whose server went away cannot hold the test.
  static DriveTable MachineDrives() {
    return DriveTable("/proc/self/mountinfo", DriveProbe::MountTableText());
  }

  // False, with the reason in `refusal`, when the system does not let us mount.
  bool Mount(const char* type, std::string* refusal) {
    if (::mount("vignetrix-test", m_folder.c_str(), type, 0, nullptr) != 0) {
      *refusal = std::string("mounting ") + type + " was refused: " + std::strerror(errno);
      return false;
    }
    return true;
  }

  std::string m_folder;
};

TEST_F(MountTableNotifierTest, ReportsEachMountAndUnmountOnce) {
  DriveTable table = MachineDrives();
  MountTableNotifier notifier(table);
  ASSERT_TRUE(notifier.IsWatching());
  QEventLoop loop;
  int reports = 0;
  notifier.SetHandler([&] {
    ++reports;
    loop.quit();
  });

  std::string refusal;
  if (!Mount("tmpfs", &refusal)) {
    GTEST_SKIP() << refusal;
  }
  // Someone else reading the table first must not swallow the report.
  table.Refresh();
  RunEventLoop(loop, ReportBoundMilliseconds);
  ASSERT_EQ(reports, 1);
  std::string remainder;
  const Drive* drive = table.DriveOfUnixPath(m_folder, &remainder);
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->kind, DriveRamDisk);
  EXPECT_EQ(remainder, "");
  RunEventLoop(loop, QuietMilliseconds);
  EXPECT_EQ(reports, 1);

  ASSERT_EQ(::umount(m_folder.c_str()), 0) << std::strerror(errno);
  RunEventLoop(loop, ReportBoundMilliseconds);
  ASSERT_EQ(reports, 2);
  const Drive* holder = table.DriveOfUnixPath(m_folder, &remainder);
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder->mount.mountPoint, m_folder);
  RunEventLoop(loop, QuietMilliseconds);
  EXPECT_EQ(reports, 2);
}

TEST_F(MountTableNotifierTest, AMountThatIsNoDriveIsNotReported) {
  DriveTable table = MachineDrives();
  MountTableNotifier notifier(table);
  QEventLoop loop;
  int reports = 0;
  notifier.SetHandler([&] {
    ++reports;
    loop.quit();
  });
  const std::uint64_t generation = table.Generation();

  std::string refusal;
  if (!Mount("proc", &refusal)) {
    GTEST_SKIP() << refusal;
  }
  // The notifier has decided once it has read the table again.
  QTimer reread;
  QObject::connect(&reread, &QTimer::timeout, [&] {
    if (table.Generation() != generation) {
      loop.quit();
    }
  });
  reread.start(20);
  RunEventLoop(loop, ReportBoundMilliseconds);
  ASSERT_NE(table.Generation(), generation) << "the table was not read again";
  EXPECT_EQ(reports, 0);
}

TEST_F(MountTableNotifierTest, APollTellsOfEachChangeOnce) {
  MountTableChanges changes;
  EXPECT_FALSE(changes.Changed());
  std::string refusal;
  if (!Mount("tmpfs", &refusal)) {
    GTEST_SKIP() << refusal;
  }
  EXPECT_TRUE(changes.Changed());
  EXPECT_FALSE(changes.Changed());
  ASSERT_EQ(::umount(m_folder.c_str()), 0) << std::strerror(errno);
  EXPECT_TRUE(changes.Changed());
  EXPECT_FALSE(changes.Changed());
}

TEST(MountTableNotifier, AnUnreadableMountTableIsNotWatched) {
  DriveTable table("/nonexistent/mountinfo");
  MountTableNotifier notifier(table, "/nonexistent/mountinfo");
  EXPECT_FALSE(notifier.IsWatching());
  EXPECT_FALSE(MountTableChanges("/nonexistent/mountinfo").Changed());
}

TEST(MountTableNotifier, ReportsASilentNetworkVolumeOnceItAnswers) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string file = folder.filePath("mountinfo").toStdString();
  std::ofstream(file) << "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
                      << "2 1 0:52 / /net/share rw - nfs4 server:/export rw\n";
  const test_support::HangingCall hanging;
  DriveProbe probe;
  probe.totalSize = [hanging](const std::string& mountPoint) -> std::optional<std::uint64_t> {
    if (mountPoint == "/net/share") {
      hanging.Hang();
    }
    return 1 << 30;
  };
  probe.isRemovable = [](const MountEntry&) { return false; };
  probe.isReachable = [](const std::string&) { return true; };
  probe.hangingVolumeWait = std::chrono::milliseconds(50);
  DriveTable table(file, probe);
  ASSERT_EQ(table.Find('D')->kind, DriveNoRootDirectory);

  MountTableNotifier notifier(table, file);
  QEventLoop loop;
  int reports = 0;
  notifier.SetHandler([&] {
    ++reports;
    loop.quit();
  });
  hanging.Release();
  RunEventLoop(loop, ReportBoundMilliseconds);
  ASSERT_EQ(reports, 1);
  EXPECT_EQ(table.Find('D')->kind, DriveRemote);
}

}  // namespace
}  // namespace platform::linux_fs
