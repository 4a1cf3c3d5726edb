/*
 * Checks that facts about a volume are read once per mount and then kept until the mounts change.
 * A DriveTable filled from made-up mount lines gives the letters, a fake VolumeProbe supplies the
 * facts, and most tests ask through LinuxFileSystem and then count the probe's calls. The last
 * tests let the probe of a network share hang, to check that callers get no answer instead of
 * waiting and that the file system can be destroyed meanwhile. Objects captured by a probe must
 * outlive the file system or be shared by copy.
 */
#include "platform/linux/VolumeCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "platform/linux/LinuxFileSystem.h"
#include "tests/support/HangingCall.h"

namespace platform::linux_fs {
namespace {

using namespace std::chrono_literals;

// No such file exists, so the table knows only what a test passes to RefreshFromText.
constexpr const char* NoFile = "/nonexistent/mountinfo";

// Builds one line in the kernel's mountinfo format: id 21, device 8:1 on /data with ext4 gives "21
// 1 8:1 / /data rw - ext4 none rw".
std::string MountLine(int id, const std::string& device, const std::string& mountPoint,
                      const std::string& type, const std::string& source = "none") {
  return std::to_string(id) + " 1 " + device + " / " + mountPoint + " rw - " + type + " " + source +
         " rw\n";
}

// Answers without asking the system, so made-up mount points get drive letters: each has 1 GiB, is
// fixed and can be reached.
DriveProbe EveryMountUsable() {
  DriveProbe probe;
  probe.totalSize = [](const std::string&) { return std::optional<std::uint64_t>(1u << 30); };
  probe.isRemovable = [](const MountEntry&) { return false; };
  probe.isReachable = [](const std::string&) { return true; };
  return probe;
}

// Volumes whose serial is their mount id; a mount point listed as unqueryable has none. Counts
// the reads of each mount point.
struct CountedVolumes {
  std::map<std::string, int> reads;
  std::string unqueryable;
  bool tableChanged = false;

  // The lambdas keep a pointer to this object, so it must stay in place and outlive whatever holds
  // the probe. The tests declare it first for that reason.
  VolumeProbe Probe() {
    VolumeProbe probe;
    probe.facts = [this](const MountEntry& mount) {
      // Counted before the answer is chosen, so failed reads show up as well.
      ++reads[mount.mountPoint];
      if (mount.mountPoint == unqueryable) {
        return VolumeFacts{};
      }
      // Mount 21 gives serial 21, label "VOLUME21" and 1021 bytes, so an answer shows which mount
      // it came from.
      const auto id = static_cast<std::uint32_t>(mount.mountId);
      return VolumeFacts{id, "VOLUME" + std::to_string(id), std::uint64_t{1000} + id};
    };
    // Reports a change once and clears the flag, so a single change costs one new read and not one
    // per call.
    probe.mountTableChanged = [this] { return std::exchange(tableChanged, false); };
    return probe;
  }
};

const std::string RootMount = MountLine(20, "254:0", "/", "ext4", "/dev/vda");

// The steps build on each other, so reads is a running total that grows by one per step. Reading
// the drive table again costs a read even when the line of /data is the same as before. In the
// last step mount id 23 replaces 21, and the serial follows it.
TEST(VolumeCache, ReadsAVolumeOnceUntilTheMountTableChanges) {
  CountedVolumes volumes;
  DriveTable table(NoFile, EveryMountUsable());
  ASSERT_TRUE(table.RefreshFromText(RootMount + MountLine(21, "8:1", "/data", "ext4")));
  LinuxFileSystem fileSystem(table, volumes.Probe());

  struct Step {
    const char* change;
    std::function<void()> make;
    std::uint32_t serial;  // of D:
    int reads;             // of D:'s mount point, in all
  };
  const Step steps[] = {
      {"none", [] {}, 21, 1},
      {"the kernel told of a change", [&] { volumes.tableChanged = true; }, 21, 2},
      {"the drive table was read again",
       [&] {
         ASSERT_TRUE(table.RefreshFromText(RootMount + MountLine(21, "8:1", "/data", "ext4") +
                                           MountLine(22, "8:2", "/backup", "ext4")));
       },
       21, 3},
      {"a new medium on the same letter",
       [&] {
         ASSERT_TRUE(table.RefreshFromText(RootMount + MountLine(23, "8:1", "/data", "ext4") +
                                           MountLine(22, "8:2", "/backup", "ext4")));
       },
       23, 4},
  };
  for (const Step& step : steps) {
    step.make();
    for (int call = 0; call < 3; ++call) {
      const auto volume = fileSystem.GetVolumeInformation("D:\\");
      ASSERT_TRUE(volume.has_value()) << step.change;
      EXPECT_EQ(volume->serial, step.serial) << step.change;
      EXPECT_EQ(volume->label, "VOLUME" + std::to_string(step.serial)) << step.change;
      // The size comes from the same facts as the serial and label, so it adds no read. The
      // lower-case letter means the same drive.
      EXPECT_EQ(fileSystem.GetTotalSize("d:\\"), 1000 + step.serial) << step.change;
    }
    EXPECT_EQ(volumes.reads["/data"], step.reads) << step.change;
  }
  EXPECT_EQ(volumes.reads["/"], 0) << "C: was never asked for";
}

TEST(VolumeCache, AnswersNothingForWhatCannotBeQueriedAndAsksItOnce) {
  CountedVolumes volumes;
  volumes.unqueryable = "/data";
  DriveTable table(NoFile, EveryMountUsable());
  ASSERT_TRUE(table.RefreshFromText(RootMount + MountLine(21, "8:1", "/data", "ext4")));
  LinuxFileSystem fileSystem(table, volumes.Probe());
  for (int call = 0; call < 3; ++call) {
    EXPECT_FALSE(fileSystem.GetVolumeInformation("D:\\"));
    EXPECT_FALSE(fileSystem.GetTotalSize("D:\\"));
    EXPECT_FALSE(fileSystem.GetVolumeInformation("Q:\\"));
    EXPECT_FALSE(fileSystem.GetVolumeInformation(""));
  }
  // Six questions about D: led to one read, so an empty answer is kept like any other.
  EXPECT_EQ(volumes.reads["/data"], 1);
}

// Both drives share the letter D and the mount point and differ only in mount id. Going back to
// the first one without a third read shows that the second did not push it out.
TEST(VolumeCache, KnowsAVolumeByItsMountNotByItsLetter) {
  CountedVolumes volumes;
  DriveTable table(NoFile, EveryMountUsable());
  VolumeCache cache(table, volumes.Probe());
  Drive first{'D', ParseMountInfo(MountLine(21, "11:0", "/media/cdrom", "iso9660")).front(),
              DriveCdRom};
  Drive second = first;
  second.mount.mountId = 24;

  EXPECT_EQ(cache.FactsOf(first)->serial, 21u);
  EXPECT_EQ(cache.FactsOf(second)->serial, 24u);
  EXPECT_EQ(cache.FactsOf(first)->serial, 21u);
  EXPECT_EQ(volumes.reads["/media/cdrom"], 2);
}

// A network volume whose server stopped answering, as D:, next to the root C:.
class HangingVolumeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_table.RefreshFromText(
        RootMount + MountLine(31, "0:52", "/net/share", "nfs4", "server:/export")));
    // The tests below rely on D: being taken for a network drive, so the table's verdict is
    // checked first.
    ASSERT_EQ(m_table.Find('D')->kind, DriveRemote);
  }

  VolumeProbe Probe() const {
    VolumeProbe probe;
    // Captures a copy of m_hanging, not this, because a hanging probe may outlive the file system.
    // The copies act on one shared state, so the fixture can release and count calls made through
    // them.
    probe.facts = [hanging = m_hanging](const MountEntry& mount) {
      if (mount.mountPoint == "/net/share") {
        hanging.Hang();
        return VolumeFacts{0x5EA7, "SHARE", 4096};
      }
      return VolumeFacts{1, "ROOT", 8192};
    };
    probe.mountTableChanged = [] { return false; };
    // The wait only shortens the test; nothing here depends on how long it is.
    probe.hangingVolumeWait = 50ms;
    return probe;
  }

  test_support::HangingCall m_hanging;
  DriveTable m_table{NoFile, EveryMountUsable()};
};

TEST_F(HangingVolumeTest, AnswersNothingWhileTheProbeHangsAndItsAnswerOnceItCame) {
  LinuxFileSystem fileSystem(m_table, Probe());
  EXPECT_FALSE(fileSystem.GetVolumeInformation("D:\\"));
  // Waits until the probe has really been entered, so the next two questions meet one that is
  // hanging and not one yet to start.
  m_hanging.AwaitCall();
  EXPECT_FALSE(fileSystem.GetVolumeInformation("D:\\"));
  EXPECT_FALSE(fileSystem.GetTotalSize("D:\\"));
  EXPECT_EQ(fileSystem.GetVolumeInformation("C:\\")->label, "ROOT") << "a local drive answers";

  m_hanging.Release();
  std::optional<VolumeInformation> volume;
  // The late answer arrives on another thread some time after the release, so it is polled for.
  while (!(volume = fileSystem.GetVolumeInformation("D:\\"))) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(volume->serial, 0x5EA7u);
  EXPECT_EQ(volume->label, "SHARE");
  EXPECT_EQ(fileSystem.GetTotalSize("D:\\"), 4096u);
  EXPECT_EQ(m_hanging.Calls(), 1) << "the share was asked again while its probe hung";
}

TEST_F(HangingVolumeTest, TheFileSystemMayGoWhileAProbeHangs) {
  auto fileSystem = std::make_unique<LinuxFileSystem>(m_table, Probe());
  EXPECT_FALSE(fileSystem->GetVolumeInformation("D:\\"));
  m_hanging.AwaitCall();
  // Has to return while the probe still hangs: the release comes only afterwards, so a destructor
  // that waited for the probe would never end.
  fileSystem.reset();
  m_hanging.Release();
  // Waits until the probe's copy is gone, so no thread is still using it when the test ends.
  m_hanging.AwaitOnlyCopy();
  EXPECT_EQ(m_hanging.Calls(), 1);
}

}  // namespace
}  // namespace platform::linux_fs
