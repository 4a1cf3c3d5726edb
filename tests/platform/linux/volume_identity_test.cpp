/*
 * Checks how a mounted volume gets its label and its 32-bit serial. The fixture builds a small
 * imitation of /dev in a temporary folder, with plain files as devices and links by label and by
 * UUID, and tests describe a mount that points into it. A label is the decoded name of the link
 * that leads to the mount's source. A serial is taken from a FAT or exFAT boot sector, else folded
 * from the UUID link's name, else folded from the file system id.
 */
#include "platform/linux/VolumeIdentity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;

// An escape is \x with two hexadecimal digits of either case, and each gives one byte, so "é"
// takes two of them. Anything else after a backslash, such as \xZZ or a lone digit at the end,
// stays as written.
TEST(DecodeDeviceLinkName, DecodesHexadecimalEscapes) {
  struct Case {
    const char* name;
    const char* decoded;
  };
  const Case cases[] = {
      {R"(My\x20Disk)", "My Disk"}, {R"(a\x2fb)", "a/b"},       {R"(caf\xc3\xA9)", "caf\xc3\xa9"},
      {R"(\xZZ)", R"(\xZZ)"},       {R"(end\x4)", R"(end\x4)"}, {R"(back\slash)", R"(back\slash)"},
      {"PLAIN", "PLAIN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeDeviceLinkName(c.name), c.decoded) << c.name;
  }
}

// The dashes are dropped and the digits taken eight at a time. 0xDEADBEEF ^ 0 ^ 0 ^ 0x000000FF
// gives 0xDEADBE10, and 0x01234567 ^ 0x89ABCDEF gives 0x88888888. Fewer than eight digits count as
// a plain number.
TEST(FoldUuid, ExclusiveOrOfItsThirtyTwoBitWords) {
  struct Case {
    const char* uuid;
    std::uint32_t folded;
  };
  const Case cases[] = {
      {"ABCD-1234", 0xABCD1234u},                             // FAT: the volume id itself
      {"deadbeef-0000-0000-0000-0000000000ff", 0xDEADBE10u},  // ext4, btrfs, xfs
      {"0123456789ABCDEF", 0x88888888u},                      // NTFS
      {"1a2b", 0x1A2Bu},
      {"", 0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldUuid(c.uuid), c.folded) << c.uuid;
  }
}

// The last two carry a volume id that must not be used: one lacks the 0x29 in front of it, the
// other the marker that ends the sector.
enum class BootSectorKind { Fat16, Fat32, ExFat, Fat32WithoutSignature, NotABootSector };

// A temporary /dev with fake devices (plain files), its disk folder and a mount point.
class VolumeIdentityTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    m_root = m_folder.path().toStdString();
    fs::create_directories(m_root / "dev/disk/by-label");
    fs::create_directories(m_root / "dev/disk/by-uuid");
    fs::create_directories(m_root / "dev/mapper");
    fs::create_directories(m_root / "mnt");
  }
  // Writes a file that stands for a device and returns its path. Only the fields the kind needs
  // are filled; the rest stays zero, so a FAT32 image has 0 where FAT16 keeps its sectors per FAT.
  std::string Device(const std::string& name, BootSectorKind kind = BootSectorKind::NotABootSector,
                     std::uint32_t volumeId = 0) {
    std::array<unsigned char, 1024> image{};
    // Stores the value lowest byte first, as these boot sectors do: 0x1111AAAA becomes AA AA 11
    // 11.
    const auto put = [&](std::size_t offset, std::uint32_t value) {
      for (int byte = 0; byte < 4; ++byte) {
        image[offset + byte] = static_cast<unsigned char>(value >> (8 * byte));
      }
    };
    image[510] = 0x55;
    image[511] = 0xAA;
    switch (kind) {
      case BootSectorKind::Fat16:
        image[0x16] = 0x20;  // sectors per FAT
        image[0x26] = 0x29;
        put(0x27, volumeId);
        break;
      case BootSectorKind::Fat32:
      case BootSectorKind::Fat32WithoutSignature:
        image[0x26] = 0x29;  // what FAT16 would read: must not be taken
        // The inverted id differs from the real one in each bit, so reading the FAT16 place by
        // mistake gives a wrong serial: 0xDDDD4444 instead of 0x2222BBBB.
        put(0x27, ~volumeId);
        image[0x42] = kind == BootSectorKind::Fat32 ? 0x29 : 0x00;
        put(0x43, volumeId);
        break;
      case BootSectorKind::ExFat:
        std::copy_n("EXFAT   ", 8, image.begin() + 3);
        put(0x64, volumeId);
        break;
      case BootSectorKind::NotABootSector:
        // Breaks the 55 AA marker but leaves a complete FAT32 id behind it, so the marker alone
        // decides that the id is ignored.
        image[510] = 0;
        image[0x42] = 0x29;
        put(0x43, volumeId);
        break;
    }
    const fs::path device = m_root / "dev" / name;
    std::ofstream(device, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), image.size());
    return device.string();
  }

  // The target is resolved from the link's own folder, so "../../sdb1" in dev/disk/by-label means
  // dev/sdb1. It need not exist.
  void Link(const std::string& folder, const std::string& name, const std::string& target) {
    fs::create_symlink(target, m_root / "dev/disk" / folder / name);
  }

  MountEntry Mount(const std::string& type, const std::string& source) const {
    MountEntry mount;
    // The fake devices are plain files with no device number, so this value matches none of them
    // and the source path has to lead to the link.
    mount.majorMinor = "8:99";
    mount.mountPoint = (m_root / "mnt").string();
    mount.fileSystemType = type;
    mount.source = source;
    return mount;
  }

  std::string DiskFolder() const { return (m_root / "dev/disk").string(); }

  QTemporaryDir m_folder;
  fs::path m_root;
};

TEST_F(VolumeIdentityTest, LabelIsTheNameOfTheLinkThatLeadsToTheSource) {
  const std::string usb = Device("sdb1");
  const std::string data = Device("sdc1");
  const std::string unlabelled = Device("sdd1");
  // A second name for sdc1: the source has to be resolved as well as the label link before the two
  // are compared.
  fs::create_symlink("../sdc1", m_root / "dev/mapper/vg-data");
  Link("by-label", R"(My\x20Disk)", "../../sdb1");
  Link("by-label", "DATA", "../../sdc1");
  // This link and the source dev/sdz9 name the same missing file. Neither can be resolved, and two
  // failures must not count as a match.
  Link("by-label", "DANGLING", "../../sdz9");

  struct Case {
    std::string source;
    const char* label;
  };
  const Case cases[] = {
      {usb, "My Disk"},
      {data, "DATA"},
      {(m_root / "dev/mapper/vg-data").string(), "DATA"},
      {unlabelled, ""},
      {(m_root / "dev/sdz9").string(), ""},
      {"tmpfs", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeLabel(Mount("ext4", c.source), DiskFolder()), c.label) << c.source;
  }
  // A missing disk folder means no label, not an error.
  EXPECT_EQ(VolumeLabel(Mount("ext4", usb), (m_root / "missing").string()), "");
}

TEST_F(VolumeIdentityTest, SerialComesFromTheBootSectorElseTheUuidElseTheFileSystemId) {
  struct statvfs status {};
  ASSERT_EQ(::statvfs((m_root / "mnt").c_str(), &status), 0);
  const auto fileSystemId = static_cast<std::uint64_t>(status.f_fsid);
  // The expected last resort, computed from the real file system under mnt: the upper and lower
  // halves of its 64-bit id combined by exclusive or.
  const auto foldedId =
      static_cast<std::uint32_t>(fileSystemId) ^ static_cast<std::uint32_t>(fileSystemId >> 32);

  Link("by-uuid", "ABCD-1234", "../../sdd1");
  Link("by-uuid", "deadbeef-0000-0000-0000-0000000000ff", "../../sde1");
  Link("by-uuid", "0123456789ABCDEF", "../../sdf1");
  struct Case {
    const char* type;
    std::string source;
    std::uint32_t serial;
  };
  // sda1 to sdc1 answer from their boot sectors. sdd1 lacks the 0x29 and sdf1 the end marker, so
  // both fall back to their UUID links. sde1 holds a valid FAT32 sector, but its type is ext4, so
  // the sector is not consulted. The file "unreadable" is never created and sdg1 has no link,
  // which leaves the file system id for both.
  const Case cases[] = {
      {.type = "vfat",
       .source = Device("sda1", BootSectorKind::Fat16, 0x1111AAAA),
       .serial = 0x1111AAAAu},
      {.type = "vfat",
       .source = Device("sdb1", BootSectorKind::Fat32, 0x2222BBBB),
       .serial = 0x2222BBBBu},
      {.type = "exfat",
       .source = Device("sdc1", BootSectorKind::ExFat, 0x3333CCCC),
       .serial = 0x3333CCCCu},
      {.type = "vfat",
       .source = Device("sdd1", BootSectorKind::Fat32WithoutSignature, 0x4444DDDD),
       .serial = 0xABCD1234u},
      {.type = "ext4",
       .source = Device("sde1", BootSectorKind::Fat32, 0x5555EEEE),
       .serial = 0xDEADBE10u},
      {.type = "vfat",
       .source = Device("sdf1", BootSectorKind::NotABootSector, 0x6666FFFF),
       .serial = 0x88888888u},
      {.type = "vfat", .source = (m_root / "dev/unreadable").string(), .serial = foldedId},
      {.type = "ext4", .source = Device("sdg1"), .serial = foldedId},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeSerial(Mount(c.type, c.source), DiskFolder()), c.serial) << c.source;
  }
}

// The boot sector is valid and would give 0x12345678, yet a mount point that is gone must yield no
// serial at all.
TEST_F(VolumeIdentityTest, AVolumeThatCannotBeQueriedHasNoSerial) {
  MountEntry mount = Mount("vfat", Device("sda1", BootSectorKind::Fat32, 0x12345678));
  mount.mountPoint = (m_root / "gone").string();
  EXPECT_EQ(VolumeSerial(mount, DiskFolder()), std::nullopt);
}

// The root often shows "/dev/root" as its source, a name no device has: its device number finds
// the link then.
TEST_F(VolumeIdentityTest, ABlockDeviceIsFoundByItsNumberWhenTheSourceNamesNoFile) {
  const fs::path node = m_root / "dev/vda2";
  // The node needs no real disk behind it, since the lookup goes by its number, 254:2.
  if (::mknod(node.c_str(), S_IFBLK | 0600, makedev(254, 2)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (needs root): " << std::strerror(errno);
  }
  Link("by-label", "SYSTEM", "../../vda2");
  Link("by-uuid", "ABCD-1234", "../../vda2");
  MountEntry mount = Mount("ext4", "/dev/root");
  mount.majorMinor = "254:2";
  EXPECT_EQ(VolumeLabel(mount, DiskFolder()), "SYSTEM");
  EXPECT_EQ(VolumeSerial(mount, DiskFolder()), 0xABCD1234u);
  // No node here has the number 254:3, so the label is lost. This shows that the number, not the
  // source name, found the link above.
  mount.majorMinor = "254:3";
  EXPECT_EQ(VolumeLabel(mount, DiskFolder()), "");
}

}  // namespace
}  // namespace platform::linux_fs
