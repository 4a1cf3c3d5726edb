/*
 * Checks SameFile, which decides whether the file now found under a name is the one listed
 * earlier, and WithoutInode, which turns an identity into its unnumbered form. The pairs come from
 * four fixed identities, usually by changing one field in a copy, so a failing row points at the
 * field that was misjudged. In the table the listed identity goes first, and only that side is
 * ever unnumbered.
 */
#include "platform/FileIdentity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Basis = FileIdentity::Basis;

// The values stand for basis, device, inode, size, seconds and nanoseconds, in that order. The
// size is 0 in both birth-time identities.
constexpr FileIdentity ListedWithBirthTime{Basis::BirthTime, 2049, 131, 0, 1700000000, 250};
constexpr FileIdentity ListedWithoutBirthTime{
    Basis::SizeAndModificationTime, 2049, 131, 4096, 1700000500, 750};
// On a volume that numbers a file anew at each lookup (sshfs).
constexpr FileIdentity ListedUnnumbered{
    Basis::UnnumberedSizeAndModificationTime, 2049, 0, 4096, 1700000500, 750};
// Matches ListedWithBirthTime but for the basis and the zero inode, so the inode is all that a
// comparison has to overlook.
constexpr FileIdentity ListedUnnumberedWithBirthTime{
    Basis::UnnumberedBirthTime, 2049, 0, 0, 1700000000, 250};

TEST(FileIdentityTest, TellsTheListedFileFromWhatTookItsName) {
  struct Case {
    std::string name;
    FileIdentity listed;
    FileIdentity found;
    bool same;
  };
  const auto with = [](FileIdentity identity, auto change) {
    change(identity);
    return identity;
  };
  // An unnumbered listing overlooks the inode alone: 0 against 131 or 7 still matches, while
  // another device, size or time does not. Two default identities are equal in each field yet must
  // differ, or an entry listed without an identity would match whatever is found.
  const std::vector<Case> cases = {
      {"untouched", ListedWithBirthTime, ListedWithBirthTime, true},
      {"made again with the same inode", ListedWithBirthTime,
       with(ListedWithBirthTime, [](FileIdentity& i) { i.nanoseconds = 251; }), false},
      {"born a second later", ListedWithBirthTime,
       with(ListedWithBirthTime, [](FileIdentity& i) { i.seconds += 1; }), false},
      {"another inode", ListedWithBirthTime,
       with(ListedWithBirthTime, [](FileIdentity& i) { i.inode = 132; }), false},
      {"another volume", ListedWithBirthTime,
       with(ListedWithBirthTime, [](FileIdentity& i) { i.device = 2050; }), false},
      {"untouched, no birth time", ListedWithoutBirthTime, ListedWithoutBirthTime, true},
      {"rewritten in place, no birth time", ListedWithoutBirthTime,
       with(ListedWithoutBirthTime, [](FileIdentity& i) { i.seconds += 60; }), false},
      {"grown, no birth time", ListedWithoutBirthTime,
       with(ListedWithoutBirthTime, [](FileIdentity& i) { i.size = 8192; }), false},
      {"read on two bases", ListedWithBirthTime,
       with(ListedWithoutBirthTime, [](FileIdentity& i) { i.seconds = 1700000000; }), false},
      {"nothing listed", FileIdentity{}, FileIdentity{}, false},
      {"numbered anew", ListedUnnumbered, ListedWithoutBirthTime, true},
      {"numbered anew again", ListedUnnumbered,
       with(ListedWithoutBirthTime, [](FileIdentity& i) { i.inode = 7; }), true},
      {"numbered anew, grown", ListedUnnumbered,
       with(ListedWithoutBirthTime, [](FileIdentity& i) { i.size = 8192; }), false},
      {"numbered anew, rewritten", ListedUnnumbered,
       with(ListedWithoutBirthTime, [](FileIdentity& i) { i.nanoseconds = 751; }), false},
      {"numbered anew, another volume", ListedUnnumbered,
       with(ListedWithoutBirthTime, [](FileIdentity& i) { i.device = 2050; }), false},
      {"numbered anew, birth time kept", ListedUnnumberedWithBirthTime,
       with(ListedWithBirthTime, [](FileIdentity& i) { i.inode = 7; }), true},
      {"numbered anew, born later", ListedUnnumberedWithBirthTime,
       with(ListedWithBirthTime, [](FileIdentity& i) { i.seconds += 1; }), false},
      {"numbered anew, read on two bases", ListedUnnumbered, ListedWithBirthTime, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(c.listed, c.found), c.same) << c.name;
  }
}

TEST(FileIdentityTest, LeavesTheInodeOutWhereItChanges) {
  EXPECT_TRUE(SameFile(WithoutInode(ListedWithoutBirthTime), ListedWithoutBirthTime));
  EXPECT_TRUE(SameFile(WithoutInode(ListedWithBirthTime), ListedWithBirthTime));
  EXPECT_EQ(WithoutInode(ListedWithoutBirthTime).inode, 0u);
  // Stripping the inode must not give a basis to an identity that had none.
  EXPECT_FALSE(WithoutInode(FileIdentity{}).Known());
}

}  // namespace
}  // namespace platform
