#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/HangingCall.h"

namespace test_support {

// A file or folder of the fake machine. Children are kept in the order they were added; the
// listing sorts them as NTFS would.
struct FakeEntry {
  std::string name;  // as stored, with its case
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  bool listingFails = false;
  bool deletionFails = false;
  bool deletionRaises = false;
  // Listed, but its status cannot be read (it is renamed away while listed, or its folder may be
  // read but not searched): no size, no identity.
  bool statusFails = false;
  std::optional<std::size_t> listingLimit;  // the listing ends after this many entries
  std::vector<FakeEntry> children;
  // What the entry's identity is made of; every entry built gets an inode number of its own.
  std::uint64_t inode = 0;
  std::int64_t birthTime = 0;
  std::int64_t modificationTime = 0;
};

inline constexpr std::uint32_t DefaultVolumeSerial = 0x12345678;
inline constexpr std::uint64_t DefaultVolumeSize = std::uint64_t{1} << 36;

// The medium in a drive: what a USB stick or a disc carries with it.
struct FakeVolume {
  std::string label;
  std::uint32_t serial = DefaultVolumeSerial;
  std::uint64_t totalSize = DefaultVolumeSize;
  // Without it, identities fall back on size and modification time.
  bool keepsBirthTime = true;
  FakeEntry root;  // given the directory bit when the medium goes into a drive
};

// The machine's drives and files in memory, behaving as the platform layer does on Linux: names
// stored with their case, where two may differ only in case ("Pod" beside "pod"); a name looked
// up exactly first, else as the one entry equal to it regardless of case (none when two are),
// and only exactly under NameMatching::Exact; a name that starts with a dot hidden, whatever the
// attributes given; listings in NTFS order; DeleteFile refusing
// read-only files and folders. Every call that reaches a drive's volume or files is counted per
// drive letter, so a test can show that a drive was left alone. Each file has an identity, as on
// Linux: a file removed and made again under its name gets a new one, a file rewritten in place
// keeps it where the volume keeps birth times.
class FakeFileSystem : public platform::FileSystem {
 public:
  FakeFileSystem();
  ~FakeFileSystem() override;
  FakeFileSystem(const FakeFileSystem&) = delete;
  FakeFileSystem& operator=(const FakeFileSystem&) = delete;

  // --- platform::FileSystem ---
  platform::DriveMask LogicalDrives() override;
  platform::DriveKind GetDriveKind(const std::string& root) override;
  std::optional<platform::VolumeInformation> GetVolumeInformation(const std::string& root) override;
  std::optional<std::uint64_t> GetTotalSize(const std::string& root) override;
  // Only the masks "folder\*.*" and "folder\*" are understood; any other pattern lists nothing.
  std::unique_ptr<platform::FolderEnumeration> FindFirst(const std::string& pattern,
                                                         platform::NameMatching matching) override;
  std::uint32_t GetFileAttributes(const std::string& path,
                                  platform::NameMatching matching) override;
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes,
                         platform::NameMatching matching,
                         const platform::FileIdentity& identity) override;
  platform::DeleteResult DeleteFile(const std::string& path, platform::NameMatching matching,
                                    const platform::FileIdentity& identity) override;
  // As the desktop shell takes a file to the recycle bin: read-only files go too; a file whose
  // deletion fails on demand stays, and so does a folder, and with a known identity any other
  // file. The trash keeps nothing: a trashed file is simply gone.
  platform::DeleteResult MoveToTrash(const std::string& path, platform::NameMatching matching,
                                     const platform::FileIdentity& identity) override;
  using platform::FileSystem::DeleteFile;
  using platform::FileSystem::FindFirst;
  using platform::FileSystem::GetFileAttributes;
  using platform::FileSystem::SetFileAttributes;
  // Each folder listed as FindFirst lists it, on the walk's thread. The walk shares the fake's
  // drives and files, and still lists them once the fake is gone.
  std::unique_ptr<platform::WalkedFolder> OpenWalk(const std::string& folder) override;
  bool DirectoryExists(const std::string& path) override;
  std::optional<std::string> GetStoredName(const std::string& path) override;
  // True for the drives marked by MarkMayHang.
  bool MayHang(const std::string& root) override;

  // --- Drives and media ---
  // Puts a drive at the letter, replacing whatever was there.
  void AddDrive(char letter, platform::DriveKind kind, std::string label = {},
                std::uint32_t serial = DefaultVolumeSerial,
                std::uint64_t totalSize = DefaultVolumeSize);
  // A drive that is present but holds no medium: its kind is known, its volume cannot be read.
  void AddDriveWithoutMedium(char letter, platform::DriveKind kind);
  void RemoveDrive(char letter);
  // Replaces the medium by a fresh, empty one with the given serial number and label.
  void ChangeMedium(char letter, std::uint32_t newSerial, std::string newLabel = {});
  // Takes the medium out (the drive stays, without medium) and gives it back, so that a test can
  // put it into another drive or back later.
  std::optional<FakeVolume> TakeMedium(char letter);
  void InsertMedium(char letter, FakeVolume medium);

  // --- Builders; they throw std::invalid_argument for a path that cannot be built ---
  // Names are taken exactly: "C:\x\DATA" beside "C:\x\data" makes a second folder.
  // Creates the missing parent folders. A file cannot be added twice.
  void AddFile(const std::string& path, std::uint64_t size = 0,
               std::uint32_t attributes = platform::AttributeArchive);
  // Creates the missing parent folders; on an existing folder, sets its attributes.
  void AddFolder(const std::string& path, std::uint32_t attributes = platform::AttributeDirectory);
  // New content written into the file itself: same inode and birth time, new size and
  // modification time.
  void RewriteFile(const std::string& path, std::uint64_t newSize);
  // The file removed and made again under its name at once: it gets the inode number it had, as
  // ext4 hands a freed inode to the next file, but a new birth and modification time.
  void RecreateFile(const std::string& path);
  // Taken out without a trace, for a test to put something else in its place.
  void RemoveEntry(const std::string& path);

  // --- Failures on demand; they throw std::invalid_argument for a missing path ---
  void FailListing(const std::string& folder);
  void FailDeletion(const std::string& file);
  // Deleting the file, or moving it to the trash, raises a std::runtime_error instead of answering,
  // as code short of memory would.
  void RaiseOnDeletion(const std::string& file);
  void FailStatus(const std::string& file);
  // The folder's listing ends after `count` entries, as when the folder vanishes while read.
  void EndListingAfter(const std::string& folder, std::size_t count);
  // Listing the folder ("C:\DATA", or "D:" for a root), or deleting the file, waits on the call
  // first, as on a share whose server stopped answering. The path is compared exactly; the call
  // may come from any thread.
  void HangListing(const std::string& folder, HangingCall call);
  void HangDeletion(const std::string& file, HangingCall call);
  // Reading the attributes, the existence or the stored name of the path waits on the call first.
  void HangPathQueries(const std::string& path, HangingCall call);
  // The drive is one whose calls may never return.
  void MarkMayHang(char letter);

  // Looks a path up for a test's own checks, without counting an access; null when not found.
  const FakeEntry* Find(const std::string& path) const;
  // The identity of what the path names now, as a listing would give it; unknown when not found.
  platform::FileIdentity IdentityOf(const std::string& path) const;

  int AccessCount(char letter) const;
  void ResetAccessCounts();

 private:
  struct Machine;
  class FolderOfWalk;

  std::shared_ptr<Machine> m_machine;
};

}  // namespace test_support
