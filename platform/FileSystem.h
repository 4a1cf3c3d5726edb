#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/DriveKind.h"
#include "platform/FileAttributes.h"
#include "platform/FileIdentity.h"

namespace platform {

struct VolumeInformation {
  std::string label;
  std::uint32_t serial = 0;
};

// The entries of one folder, "." and ".." left out, in the order NTFS gives them. Closing is
// destroying: the enumeration releases what it holds on every path.
class FolderEnumeration {
 public:
  virtual ~FolderEnumeration();

  // Moves to the next entry; false once there is none (a folder that vanishes or refuses reading
  // midway simply ends).
  virtual bool Next() = 0;

  // The entry's name as a DOS name (UTF-8).
  virtual const std::string& Name() const = 0;

  // The entry's attribute bits. Only the bits in `wanted` are guaranteed: an implementation does
  // the least work that answers them, so a walk that asks for AttributeDirectory alone stays as
  // cheap as reading the folder.
  virtual std::uint32_t Attributes(std::uint32_t wanted) = 0;

  virtual std::uint64_t Size() = 0;

  // The entry's identity, read with its size (no further work for an entry whose size is read);
  // unknown when the entry cannot be read.
  virtual FileIdentity Identity() = 0;

  // Why the entry's size and identity could not be read: the system's error, 0 when it is not
  // known or they were read.
  virtual int StatusError() const { return 0; }

  // Goes back before the first entry, to read the entries again without listing the folder
  // again; false where that cannot be done.
  virtual bool Rewind() { return false; }
};

// A folder reached by a walk: listed once, its subfolders reached from it rather than from the
// drive's root, so that a folder costs the same at any depth. Up to ParallelListings folders of
// one walk may be listed at once on other threads than the walk's, each object by one thread at a
// time; with none, every folder is listed on the walk's thread.
//
// A walked folder owns, or shares ownership of, everything it reads, and so do its subfolders and
// listings: a reader caught in a call that never returns may answer, and go on to a subfolder,
// after the walk has ended and the file system that opened it, with its drive table, is gone.
// It then lists what is on the disk, as before.
class WalkedFolder {
 public:
  virtual ~WalkedFolder();

  // The folder's entries; nothing when it cannot be opened or listed.
  virtual std::unique_ptr<FolderEnumeration> List() = 0;

  // Why the last List gave nothing: the system's error, 0 when it is not known.
  virtual int ListingError() const { return 0; }

  // A subfolder, by the name its parent's listing gave; reached only, opened by its List.
  virtual std::unique_ptr<WalkedFolder> Subfolder(const std::string& name) = 0;

  virtual std::size_t ParallelListings() const { return 0; }

  // Its calls may wait long, or never return: a drive reached over a network or served by a
  // program (FUSE).
  virtual bool MayHang() const { return false; }
};

// How the names of a DOS path are matched with the names on disk, where two names may differ
// only in case ("Pod" beside "pod").
enum class NameMatching {
  // Each name exactly, else the one entry equal to it regardless of case; two or more such
  // entries mean "not found". For paths that people type.
  ExactOrSoleCaseVariant,
  // Each name exactly as stored. For paths the program made from what it listed (a listed file,
  // a folder of a walk, a node's path): a twin that differs only in case never stands in for an
  // entry that has gone.
  Exact,
};

// What became of a file that was to be removed; true when it is gone from its place.
struct DeleteResult {
  // Changed: the entry at the path is no longer the file identified, and was left.
  enum class Outcome { Removed, NotFound, ReadOnly, Folder, Refused, Changed };
  Outcome outcome = Outcome::Refused;
  int systemError = 0;  // the errno value of a refusal by the system; 0 when it gave none

  explicit operator bool() const { return outcome == Outcome::Removed; }
};

// What became of a file whose removal raised the error being handled (called from a catch
// block): refused, with the system's error the exception carries, ENOMEM for a lack of memory,
// EIO for any other.
DeleteResult FailedDeletion() noexcept;

// The machine's drives and files, as a Windows program sees them: drive letters, DOS paths with
// backslashes, DOS attributes. Every path given is a DOS path ("C:\DATA\cache.db"). The forms
// without a NameMatching take a path as typed (ExactOrSoleCaseVariant).
class FileSystem {
 public:
  virtual ~FileSystem();

  virtual DriveMask LogicalDrives() = 0;

  // The kind of the drive whose root is given ("C:\"); DriveNoRootDirectory for a letter without
  // a drive.
  virtual DriveKind GetDriveKind(const std::string& root) = 0;

  // The volume's label and serial number; nothing when the volume cannot be queried.
  virtual std::optional<VolumeInformation> GetVolumeInformation(const std::string& root) = 0;

  // The total size in bytes of the drive whose root is given; nothing when it cannot be queried.
  virtual std::optional<std::uint64_t> GetTotalSize(const std::string& root) = 0;

  // Lists a folder. The pattern is the folder followed by "\*.*" (or "\*"), which means every
  // entry, as Windows reads that mask. Nothing when the folder cannot be listed.
  virtual std::unique_ptr<FolderEnumeration> FindFirst(const std::string& pattern,
                                                       NameMatching matching) = 0;
  std::unique_ptr<FolderEnumeration> FindFirst(const std::string& pattern) {
    return FindFirst(pattern, NameMatching::ExactOrSoleCaseVariant);
  }

  // InvalidFileAttributes when the path cannot be read.
  virtual std::uint32_t GetFileAttributes(const std::string& path, NameMatching matching) = 0;
  std::uint32_t GetFileAttributes(const std::string& path) {
    return GetFileAttributes(path, NameMatching::ExactOrSoleCaseVariant);
  }
  // With a known identity, only the file it identifies is changed. A link is never followed: an
  // entry swapped for one while the call runs is left, and so is the link's target.
  virtual bool SetFileAttributes(const std::string& path, std::uint32_t attributes,
                                 NameMatching matching, const FileIdentity& identity) = 0;
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes, NameMatching matching) {
    return SetFileAttributes(path, attributes, matching, FileIdentity{});
  }
  bool SetFileAttributes(const std::string& path, std::uint32_t attributes) {
    return SetFileAttributes(path, attributes, NameMatching::ExactOrSoleCaseVariant);
  }

  // Removes a file; fails for a read-only entry, a folder, a missing file or a refusal. With a
  // known identity, an entry that is not the file it identifies is left (Outcome::Changed), and
  // the entry is checked and removed relative to its folder as opened once, without following a
  // link anywhere on the way, so that nothing swapped in on the path can redirect the removal.
  virtual DeleteResult DeleteFile(const std::string& path, NameMatching matching,
                                  const FileIdentity& identity) = 0;
  DeleteResult DeleteFile(const std::string& path, NameMatching matching) {
    return DeleteFile(path, matching, FileIdentity{});
  }
  DeleteResult DeleteFile(const std::string& path) {
    return DeleteFile(path, NameMatching::ExactOrSoleCaseVariant);
  }

  // Moves a file to the recycle bin of its drive: on Linux the freedesktop.org trash of its
  // volume. A file on a network drive, which has none, is deleted for good, as the Windows shell
  // deletes network files. Read-only files go too, as the shell takes them. The identity and the
  // link rules are those of DeleteFile.
  virtual DeleteResult MoveToTrash(const std::string& path, NameMatching matching,
                                   const FileIdentity& identity) = 0;

  // The top folder of a walk, named by its exact names ("C:\", "C:\DATA"); a folder that cannot
  // be reached is one whose listing fails. The walk may outlive this object (see WalkedFolder).
  virtual std::unique_ptr<WalkedFolder> OpenWalk(const std::string& folder) = 0;

  virtual bool DirectoryExists(const std::string& path) = 0;

  // True for a drive ("D:\") whose calls may never return: a network share, or a file system
  // that a user-space process serves. Whoever must not freeze asks such a drive on a thread of
  // its own, for a limited time.
  virtual bool MayHang(const std::string& /*root*/) { return false; }

  // The last component of the path with the case it has on disk; nothing when it is not found.
  virtual std::optional<std::string> GetStoredName(const std::string& path) = 0;

  // A pass (a deletion of many files, the reading of a tree node's subfolders) is marked by a
  // FileSystemPass for its length. During one, a file system may keep folders open from one call
  // to the next, so that files of one folder do not each open their path from the drive's root;
  // outside passes it keeps none open between calls, so that no volume stays busy while the
  // program waits.
  virtual void BeginPass() {}
  virtual void EndPass() {}
};

// Marks a pass on a file system for the life of the object; passes may nest.
class FileSystemPass {
 public:
  explicit FileSystemPass(FileSystem& fileSystem) : m_fileSystem(fileSystem) {
    m_fileSystem.BeginPass();
  }
  ~FileSystemPass() { m_fileSystem.EndPass(); }
  FileSystemPass(const FileSystemPass&) = delete;
  FileSystemPass& operator=(const FileSystemPass&) = delete;

 private:
  FileSystem& m_fileSystem;
};

}  // namespace platform
