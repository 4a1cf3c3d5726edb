/*
 * Checks how DriveTable turns the text of a mount table into lettered drives and keeps the letters
 * steady from one refresh to the next. Tests pass text to RefreshFromText, or write a file that
 * the constructor and Refresh read, while a DriveProbe answers for size, reachability and
 * removability. A refresh returns whether the drives changed; Generation also moves when only the
 * mount points hidden from listings do. The end of the file tests the real probe and the
 * removable-device check, the latter on a made-up sysfs tree.
 */
#include "platform/linux/DriveTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "tests/support/HangingCall.h"

namespace platform::linux_fs {
namespace {

// Answers as a machine whose volumes all have a size, are reachable and are fixed, but for the
// mount points and devices named.
struct FakeMachine {
  std::set<std::string> emptyMounts;        // size 0
  std::set<std::string> unqueryableMounts;  // no size at all
  std::set<std::string> unreachableMounts;
  std::set<std::string> removableDevices;  // "major:minor"

  // The functions hold a pointer to this machine, so it must outlive the table that uses them. In
  // return, a set changed after the table was made counts from the next refresh on.
  DriveProbe Probe() const {
    DriveProbe probe;
    // No answer and a size of zero are separate cases, though both leave the volume out. Other
    // mount points report 1 << 30 bytes.
    probe.totalSize = [this](const std::string& mountPoint) -> std::optional<std::uint64_t> {
      if (unqueryableMounts.count(mountPoint) != 0) {
        return std::nullopt;
      }
      return emptyMounts.count(mountPoint) != 0 ? 0 : 1 << 30;
    };
    probe.isRemovable = [this](const MountEntry& mount) {
      return removableDevices.count(mount.majorMinor) != 0;
    };
    probe.isReachable = [this](const std::string& mountPoint) {
      return unreachableMounts.count(mountPoint) == 0;
    };
    return probe;
  }
};

// The constructor reads its file at once. With no such file the table starts empty, and its
// contents come from RefreshFromText alone.
constexpr const char* NoFile = "/nonexistent/mountinfo";

// Builds one mountinfo line with parent 1 and root /, without optional fields: (2, "8:1", "/data",
// "ext4") gives "2 1 8:1 / /data rw - ext4 none rw". The mount point is not escaped, so it must
// hold no blank, tab or backslash.
std::string MountLine(int id, const std::string& device, const std::string& mountPoint,
                      const std::string& type, const std::string& source = "none") {
  return std::to_string(id) + " 1 " + device + " / " + mountPoint + " rw - " + type + " " + source +
         " rw\n";
}

// Keeps the order of Drives(), so comparing with "CDEF" checks the order as well as the letters.
std::string Letters(const DriveTable& table) {
  std::string letters;
  for (const Drive& drive : table.Drives()) {
    letters += drive.letter;
  }
  return letters;
}

TEST(DriveTable, GivesLettersAndKindsAndLeavesOutWhatIsNoVolume) {
  // A row without a letter must give no drive. Its mount point is still filled in where listings
  // have to hide it, and is empty where the line gives nothing to check.
  struct Row {
    const char* line;
    const char* mountPoint;  // decoded
    char letter;             // 0: left out
    DriveKind kind;
  };
  // Fixed volumes take letters first, then RAM disks, removable, CD-ROM, remote, unknown and
  // unreachable volumes, each group in mount-point order.
  const Row rows[] = {
      {"20 1 254:0 / / rw - ext4 /dev/vda rw", "/", 'C', DriveFixed},
      {"21 20 8:2 / /home rw shared:1 - ext4 /dev/sda2 rw", "/home", 'D', DriveFixed},
      {R"(22 20 8:3 / /mnt/My\040Disk rw - xfs /dev/sda3 rw)", "/mnt/My Disk", 'E', DriveFixed},
      {R"(23 20 8:4 / /mnt/tab\011and\134slash rw - btrfs /dev/sda4 rw)", "/mnt/tab\tand\\slash",
       'F', DriveFixed},
      {"24 20 8:33 / /mnt/windows rw - fuseblk /dev/sdc1 rw", "/mnt/windows", 'G', DriveFixed},
      {"25 20 0:60 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw",
       "/var/lib/docker/overlay2/abc/merged", 'H', DriveFixed},
      {"26 20 0:40 / /tmp rw - tmpfs tmpfs rw", "/tmp", 'J', DriveRamDisk},
      {"27 20 8:17 / /media/usb rw - vfat /dev/sdb1 rw", "/media/usb", 'K', DriveRemovable},
      {"28 20 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro", "/media/cdrom", 'L', DriveCdRom},
      {"29 20 7:0 / /media/dvd ro - udf /dev/loop0 ro", "/media/dvd", 'M', DriveCdRom},
      {"30 20 0:51 / /mnt/remote rw - fuse.sshfs user@host: rw", "/mnt/remote", 'N', DriveRemote},
      {"31 20 0:52 / /net/share rw - nfs4 server:/export rw", "/net/share", 'O', DriveRemote},
      {"32 20 0:53 / /run/user/1000/archive rw - fuse.archivemount a.zip rw",
       "/run/user/1000/archive", 'P', DriveUnknown},
      {"33 20 8:5 / /mnt/locked rw - ext4 /dev/sda5 rw", "/mnt/locked", 'Q', DriveNoRootDirectory},
      // Over-mounted: the later line is what the mount point shows.
      {"34 20 8:6 / /mnt/stacked rw - ext4 /dev/sda6 rw", "", 0, 0},
      {"35 34 0:41 / /mnt/stacked rw - ramfs ramfs rw", "/mnt/stacked", 'I', DriveRamDisk},
      {"36 20 8:7 / /mnt/empty rw - ext4 /dev/sda7 rw", "/mnt/empty", 0, 0},
      {"37 20 8:8 / /mnt/unqueryable rw - ext4 /dev/sda8 rw", "/mnt/unqueryable", 0, 0},
      {"38 20 0:21 / /proc rw - proc proc rw", "/proc", 0, 0},
      {"39 38 0:42 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw",
       "/proc/sys/fs/binfmt_misc", 0, 0},
      {"40 20 0:22 / /sys rw - sysfs sysfs rw", "/sys", 0, 0},
      {"41 40 0:29 / /sys/fs/cgroup rw - tmpfs tmpfs rw", "/sys/fs/cgroup", 0, 0},
      {"42 20 0:6 / /dev rw - devtmpfs devtmpfs rw", "/dev", 0, 0},
      {"43 42 0:24 / /dev/shm rw - tmpfs tmpfs rw", "/dev/shm", 0, 0},
      {"44 20 0:43 / /run/user/1000/doc rw - fusectl fusectl rw", "/run/user/1000/doc", 0, 0},
      {"45 20 0:44 / /mnt/cgroups rw - cgroup2 cgroup2 rw", "/mnt/cgroups", 0, 0},
      {"this line does not parse", "", 0, 0},
  };
  FakeMachine machine;
  machine.emptyMounts = {"/mnt/empty"};
  machine.unqueryableMounts = {"/mnt/unqueryable"};
  // Being unreachable outweighs the type: this ext4 volume is lettered after the unknown ones, not
  // among the fixed.
  machine.unreachableMounts = {"/mnt/locked"};
  // Only this answer makes /media/usb removable; /mnt/windows, on 8:33, stays fixed.
  machine.removableDevices = {"8:17"};
  std::string text;
  for (const Row& row : rows) {
    text += std::string(row.line) + "\n";
  }
  DriveTable table(NoFile, machine.Probe());
  ASSERT_TRUE(table.RefreshFromText(text));

  // Counting the lettered rows lets the size check below catch a drive that no row expects.
  std::size_t lettered = 0;
  for (const Row& row : rows) {
    if (row.letter == 0) {
      continue;
    }
    ++lettered;
    const Drive* drive = table.Find(row.letter);
    ASSERT_NE(drive, nullptr) << row.line;
    EXPECT_EQ(drive->mount.mountPoint, row.mountPoint) << row.line;
    EXPECT_EQ(drive->kind, row.kind) << row.line;
  }
  EXPECT_EQ(table.Drives().size(), lettered);
  // Bit 0 is A:, so the fifteen drives fill bits 2 to 16.
  EXPECT_EQ(table.Mask(), 0b1'1111'1111'1111'1100u);  // C: to Q:
  // The same pointer for both cases means that Find ignores the case of the letter.
  EXPECT_EQ(table.Find('k'), table.Find('K'));
  EXPECT_EQ(table.Find('R'), nullptr);

  // Every mount point but the root is one that listings leave out, volumes or not.
  for (const Row& row : rows) {
    const std::string mountPoint = row.mountPoint;
    // The binary search relies on MountPoints being sorted, so a list out of order fails here too.
    const bool listed =
        std::binary_search(table.MountPoints().begin(), table.MountPoints().end(), mountPoint);
    EXPECT_EQ(listed, !mountPoint.empty() && mountPoint != "/") << row.line;
  }
}

TEST(DriveTable, LettersStayWithTheirVolumesAndNewVolumesTakeTheLowestFreeLetter) {
  FakeMachine machine;
  machine.removableDevices = {"8:17", "8:33"};
  DriveTable table(NoFile, machine.Probe());
  const std::string root = MountLine(1, "254:0", "/", "ext4", "/dev/vda");
  const std::string data = MountLine(2, "8:1", "/data", "ext4");
  const std::string ram = MountLine(3, "0:40", "/ram", "tmpfs");
  const std::string stick = MountLine(4, "8:17", "/media/stick", "vfat");
  ASSERT_TRUE(table.RefreshFromText(root + data + ram + stick));
  // The two fixed volumes come first, then the RAM disk on E and the stick on F.
  ASSERT_EQ(Letters(table), "CDEF");
  const std::uint64_t generation = table.Generation();

  // Only the order of the lines differs, and that must not count as a change.
  EXPECT_FALSE(table.RefreshFromText(stick + ram + data + root)) << "the same volumes";
  EXPECT_EQ(table.Generation(), generation);

  ASSERT_TRUE(table.RefreshFromText(root + data + stick));
  // The letters are not closed up: the stick keeps F although E is now free.
  EXPECT_EQ(Letters(table), "CDF");
  EXPECT_EQ(table.Find('F')->mount.mountPoint, "/media/stick");
  EXPECT_GT(table.Generation(), generation);

  // A new volume, even a fixed one that would have come first, takes the freed letter.
  const std::string backup = MountLine(5, "8:2", "/backup", "ext4");
  // The text names /backup first, but new volumes are lettered in mount-point order: /archive
  // takes the free E, and /backup gets G, the next one after F.
  const std::string archive = MountLine(6, "8:3", "/archive", "ext4");
  ASSERT_TRUE(table.RefreshFromText(root + data + stick + backup + archive));
  EXPECT_EQ(table.Find('D')->mount.mountPoint, "/data");
  EXPECT_EQ(table.Find('E')->mount.mountPoint, "/archive");
  EXPECT_EQ(table.Find('F')->mount.mountPoint, "/media/stick");
  EXPECT_EQ(table.Find('G')->mount.mountPoint, "/backup");

  // Another device at the same place is another volume.
  ASSERT_TRUE(table.RefreshFromText(root + data + MountLine(4, "8:33", "/media/stick", "vfat") +
                                    backup + archive));
  // The old stick frees F in the same refresh and the new one takes it as the lowest free letter,
  // so the letters look alike. Only the refresh's result tells of the change.
  EXPECT_EQ(Letters(table), "CDEFG");

  // A remount keeps the letter but counts as a change.
  ASSERT_TRUE(table.RefreshFromText(root + MountLine(2, "8:1", "/data", "ext4", "/dev/sdx1") +
                                    MountLine(4, "8:33", "/media/stick", "vfat") + backup +
                                    archive));
  // The source went from none to /dev/sdx1 while device and mount point stayed, and those two
  // decide whether it is the same volume.
  EXPECT_EQ(table.Find('D')->mount.source, "/dev/sdx1");
  EXPECT_EQ(Letters(table), "CDEFG");
}

TEST(DriveTable, ChangesOfKindOrOfLeftOutMountsAreTold) {
  FakeMachine machine;
  DriveTable table(NoFile, machine.Probe());
  const std::string text =
      MountLine(1, "254:0", "/", "ext4") + MountLine(2, "8:1", "/data", "ext4");
  ASSERT_TRUE(table.RefreshFromText(text));

  // The text stays the same, so the change can only be seen if a refresh asks the probe again
  // instead of comparing lines.
  machine.unreachableMounts = {"/data"};
  ASSERT_TRUE(table.RefreshFromText(text));
  EXPECT_EQ(table.Find('D')->kind, DriveNoRootDirectory);

  const std::uint64_t generation = table.Generation();
  // /proc is no drive, so the result is false, but it is one more mount point to hide, and the
  // generation goes up by exactly one.
  EXPECT_FALSE(table.RefreshFromText(text + MountLine(3, "0:21", "/proc", "proc")));
  EXPECT_EQ(table.Generation(), generation + 1) << "a new mount point to leave out of listings";
}

TEST(DriveTable, VolumesPastZHaveNoLetterUntilOneIsFreed) {
  FakeMachine machine;
  DriveTable table(NoFile, machine.Probe());
  std::string text = MountLine(1, "254:0", "/", "ext4");
  std::string withoutFirst = text;
  // Starting at 100 gives all the names three digits, so their text order is their number order.
  // The root takes C, /v100 to /v122 take the 23 letters from D to Z, and /v123 to /v125 get none.
  for (int volume = 0; volume < 26; ++volume) {
    const std::string line = MountLine(10 + volume, "8:" + std::to_string(volume),
                                       "/v" + std::to_string(100 + volume), "ext4");
    text += line;
    if (volume != 0) {
      withoutFirst += line;
    }
  }
  ASSERT_TRUE(table.RefreshFromText(text));
  ASSERT_EQ(table.Drives().size(), 24u);
  EXPECT_EQ(table.Find('D')->mount.mountPoint, "/v100");
  EXPECT_EQ(table.Find('Z')->mount.mountPoint, "/v122");
  // Bits 2 to 25 are set, for C: to Z:.
  EXPECT_EQ(table.Mask(), 0x03FFFFFCu);
  std::string remainder;
  // A path on a volume without a letter has no drive. Falling back to the root's C would name a
  // place that does not show this file.
  EXPECT_EQ(table.DriveOfUnixPath("/v125/file", &remainder), nullptr);

  ASSERT_TRUE(table.RefreshFromText(withoutFirst));
  // With /v100 gone, D is the only free letter and goes to the first volume waiting, /v123. The
  // others keep theirs, as Z shows.
  EXPECT_EQ(table.Find('D')->mount.mountPoint, "/v123");
  EXPECT_EQ(table.Find('Z')->mount.mountPoint, "/v122");
}

TEST(DriveTable, FindsTheDriveOfAUnixPath) {
  FakeMachine machine;
  DriveTable table(NoFile, machine.Probe());
  // The mount points are nested, and /dev is one that gets no drive, so its paths must not be
  // taken for the root's.
  ASSERT_TRUE(table.RefreshFromText(
      MountLine(1, "254:0", "/", "ext4") + MountLine(2, "8:1", "/mnt/a", "ext4") +
      MountLine(3, "8:2", "/mnt/a/b", "ext4") + MountLine(4, "0:6", "/dev", "devtmpfs")));
  struct Case {
    const char* path;
    char letter;  // 0: no drive
    const char* remainder;
  };
  // The longest mount point that ends at a whole path component wins: /mnt/a/b/c/d is on E with
  // c/d left over, while /mnt/ab/file only looks like /mnt/a and stays on C. The remainder has no
  // leading slash and is empty at the mount point itself, with or without a final slash. Relative
  // and empty paths have no drive.
  const Case cases[] = {
      {"/", 'C', ""},
      {"/home/user", 'C', "home/user"},
      {"/mnt", 'C', "mnt"},
      {"/mnt/ab/file", 'C', "mnt/ab/file"},
      {"/mnt/a", 'D', ""},
      {"/mnt/a/", 'D', ""},
      {"/mnt/a/file", 'D', "file"},
      {"/mnt/a/bc", 'D', "bc"},
      {"/mnt/a/b/c/d", 'E', "c/d"},
      {"/dev/null", 0, ""},
      {"relative/path", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    // The filler shows up if a found drive leaves the remainder unset, which matters where the
    // expected one is empty.
    std::string remainder = "unchanged";
    const Drive* drive = table.DriveOfUnixPath(c.path, &remainder);
    if (c.letter == 0) {
      EXPECT_EQ(drive, nullptr) << c.path;
      continue;
    }
    ASSERT_NE(drive, nullptr) << c.path;
    EXPECT_EQ(drive->letter, c.letter) << c.path;
    EXPECT_EQ(remainder, c.remainder) << c.path;
  }
}

TEST(DriveTable, RefreshReadsTheFileAndKeepsTheTableWhenItCannot) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::filesystem::path file = folder.filePath("mountinfo").toStdString();
  std::ofstream(file) << MountLine(1, "254:0", "/", "ext4") << MountLine(2, "8:1", "/data", "ext4");
  FakeMachine machine;
  DriveTable table(file.string(), machine.Probe());
  EXPECT_EQ(Letters(table), "CD") << "read when made";
  EXPECT_FALSE(table.Refresh());

  // Opening the stream cuts the file to nothing, and the temporary closes with the statement, so
  // Refresh reads one complete line.
  std::ofstream(file) << MountLine(1, "254:0", "/", "ext4");
  EXPECT_TRUE(table.Refresh());
  EXPECT_EQ(Letters(table), "C");

  std::filesystem::remove(file);
  // An unreadable table is not an empty one: the last known drives stay, and no change is told.
  EXPECT_FALSE(table.Refresh());
  EXPECT_EQ(Letters(table), "C");
}

TEST(DriveTable, ShowsASilentNetworkVolumeAsUnreachableUntilALaterRefreshFindsItsAnswer) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string file = folder.filePath("mountinfo").toStdString();
  std::ofstream(file) << MountLine(1, "254:0", "/", "ext4")
                      << MountLine(2, "0:52", "/net/share", "nfs4", "server:/export");
  const test_support::HangingCall hanging;
  FakeMachine machine;
  DriveProbe probe = machine.Probe();
  // The lambda holds a copy, which a probe still stuck in the call can go on using. The copies
  // share their state: Release and Calls on the test's own object act on the call made through
  // this one.
  probe.totalSize = [hanging](const std::string& mountPoint) -> std::optional<std::uint64_t> {
    if (mountPoint == "/net/share") {
      hanging.Hang();
    }
    return 1 << 30;
  };
  // The wait only shortens the test; nothing here depends on how long it is.
  probe.hangingVolumeWait = std::chrono::milliseconds(50);

  // The constructor must come back although the share's size is never answered; it gives up
  // waiting and shows the volume as unreachable for now.
  DriveTable table(file, probe);
  ASSERT_NE(table.Find('D'), nullptr);
  EXPECT_EQ(table.Find('D')->kind, DriveNoRootDirectory);
  EXPECT_TRUE(table.AwaitsAnswers());
  // The wait may run out before the probe has entered its call, so this makes sure that the call
  // is really pending before the next refresh.
  hanging.AwaitCall();
  // A refresh with the answer still pending reports no change and must neither block nor start a
  // second probe.
  EXPECT_FALSE(table.Refresh());
  EXPECT_EQ(table.Find('D')->kind, DriveNoRootDirectory);

  hanging.Release();
  // The released answer arrives in its own time, so the loop polls until a refresh picks it up and
  // reports the new kind.
  while (!table.Refresh()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(table.Find('D')->kind, DriveRemote);
  EXPECT_FALSE(table.AwaitsAnswers());
  EXPECT_FALSE(table.Refresh());
  // The single call covers the last refresh as well, after the answer was in.
  EXPECT_EQ(hanging.Calls(), 1) << "the share was asked again while its probe hung";
}

// From the mount table's text alone, every volume of the table is a drive of its kind, whatever its
// answers would be: the share and the portal might never answer, the RAM disk's mount point cannot
// be reached. Only a file system that never keeps a size (ramfs) is left out, as its size of zero
// would leave it out.
TEST(DriveTable, FromTheMountTableTextAloneEveryVolumeIsADrive) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string file = folder.filePath("mountinfo").toStdString();
  std::ofstream(file) << MountLine(1, "0:30", "/", "ext4")
                      << MountLine(2, "0:52", "/net/share", "nfs4", "server:/export")
                      << MountLine(3, "0:60", "/run/user/1000/doc", "fuse.portal", "portal")
                      << MountLine(4, "0:61", "/run/credentials/unit", "ramfs")
                      << MountLine(5, "0:62", "/nonexistent/ram", "tmpfs");
  const DriveTable table(file, DriveProbe::MountTableText());
  // Four letters for five mounts, as the ramfs one is left out. The groups keep their usual order:
  // fixed, RAM disk, remote, unknown.
  EXPECT_EQ(Letters(table), "CDEF");
  const std::pair<const char*, DriveKind> expected[] = {{"/", DriveFixed},
                                                        {"/nonexistent/ram", DriveRamDisk},
                                                        {"/net/share", DriveRemote},
                                                        {"/run/user/1000/doc", DriveUnknown}};
  // Bounded by both sizes, so that a table with too few drives fails on its letters above instead
  // of being read past its end.
  for (std::size_t index = 0; index < std::size(expected) && index < table.Drives().size();
       ++index) {
    EXPECT_EQ(table.Drives()[index].mount.mountPoint, expected[index].first);
    EXPECT_EQ(table.Drives()[index].kind, expected[index].second) << expected[index].first;
  }
  // Nothing was asked, so nothing can be pending.
  EXPECT_FALSE(table.AwaitsAnswers());
}

// A small sysfs: a USB stick, a SATA disk with one partition whose disk says it is removable,
// a fixed SATA disk and an SD card.
class RemovableBlockDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    m_root = m_folder.path().toStdString();
    // The stick itself says 0, so only the usb part of its path can make it removable. The disk
    // sdc is the opposite case: an ATA path, but a flag of 1.
    AddDevice("8:16", "devices/pci0000:00/0000:00:14.0/usb2/2-1/host6/block/sdb", "0");
    AddDevice("8:17", "devices/pci0000:00/0000:00:14.0/usb2/2-1/host6/block/sdb/sdb1", "0", true);
    AddDevice("8:32", "devices/pci0000:00/ata3/host2/block/sdc", "1");
    // The partition's own flag is 0 although its disk says 1, so the answer has to come from the
    // disk above it.
    AddDevice("8:33", "devices/pci0000:00/ata3/host2/block/sdc/sdc1", "0", true);
    AddDevice("8:0", "devices/pci0000:00/ata1/host0/block/sda", "0");
    AddDevice("8:1", "devices/pci0000:00/ata1/host0/block/sda/sda1", "0", true);
    AddDevice("179:1", "devices/platform/soc/mmc_host/mmc0/mmc0:0001/block/mmcblk0/mmcblk0p1", "0",
              true);
  }
  // Makes the device's folder with its removable flag, plus a partition file for a partition, and
  // links dev/block/<major:minor> to it as sysfs does.
  void AddDevice(const std::string& majorMinor, const std::string& devicePath,
                 const char* removable, bool isPartition = false) {
    const std::filesystem::path device = m_root / devicePath;
    std::filesystem::create_directories(device);
    std::filesystem::create_directories(m_root / "dev/block");
    std::ofstream(device / "removable") << removable << "\n";
    if (isPartition) {
      std::ofstream(device / "partition") << "1\n";
    }
    // The link is relative to dev/block, so two steps up lead back to the root of the made-up
    // tree, wherever the temporary folder is.
    std::filesystem::create_directory_symlink("../../" + devicePath,
                                              m_root / "dev/block" / majorMinor);
  }

  QTemporaryDir m_folder;
  std::filesystem::path m_root;
};

TEST_F(RemovableBlockDeviceTest, AsksTheDiskAndItsBus) {
  struct Case {
    const char* majorMinor;
    bool removable;
  };
  // 9:9 was never added: a device without an entry counts as not removable and is no error.
  const Case cases[] = {
      {.majorMinor = "8:16", .removable = true},  {.majorMinor = "8:17", .removable = true},
      {.majorMinor = "8:32", .removable = true},  {.majorMinor = "8:33", .removable = true},
      {.majorMinor = "8:0", .removable = false},  {.majorMinor = "8:1", .removable = false},
      {.majorMinor = "179:1", .removable = true}, {.majorMinor = "9:9", .removable = false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRemovableBlockDevice(c.majorMinor, m_root.string()), c.removable) << c.majorMinor;
  }
}

// This one asks the real machine, so it checks only what holds on any Linux system: the root has a
// size and can be reached, and an absent path has neither.
TEST(DriveProbe, SystemAnswersForThisMachine) {
  const DriveProbe probe = DriveProbe::System();
  // A missing size becomes 0 and fails the comparison, where reading an empty optional would be
  // undefined.
  EXPECT_GT(probe.totalSize("/").value_or(0), 0u);
  EXPECT_FALSE(probe.totalSize("/nonexistent").has_value());
  EXPECT_TRUE(probe.isReachable("/"));
  EXPECT_FALSE(probe.isReachable("/nonexistent"));
  MountEntry anonymous;
  // Major number 0 is for mounts without a block device, such as tmpfs, so there is no disk to
  // ask.
  anonymous.majorMinor = "0:40";
  EXPECT_FALSE(probe.isRemovable(anonymous));
}

}  // namespace
}  // namespace platform::linux_fs
