#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/DeletionEngine.h"
#include "core/MemoryResultList.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/FolderChain.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxShell.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ScriptedProgress.h"

namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;

// A tmpfs, as a USB stick would be, mounted in this test's own mount namespace, and the machine's
// file system layer as the window builds it, made once the volume is there.
class MountedVolume {
 public:
  MountedVolume() {
    char pattern[] = "/tmp/vignetrix-volume-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      m_failure = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    m_mountPoint = pattern;
    if (::mount("tmpfs", pattern, "tmpfs", 0, "size=4m") != 0) {
      m_failure = std::string("mount: ") + std::strerror(errno);
      return;
    }
    m_mounted = true;
    struct stat status {};
    ::stat(pattern, &status);
    m_device = status.st_dev;
    for (const char* file : {"photos/Thumbs.db", "photos/2024/Thumbs.db", "photos/2024/desktop.ini",
                             "photos/2024/ehthumbs.db"}) {
      fs::create_directories((m_mountPoint / file).parent_path());
      std::ofstream(m_mountPoint / file) << file;
    }
    m_drives = std::make_unique<DriveTable>();
    m_fileSystem = std::make_unique<LinuxFileSystem>(*m_drives);
    m_root = m_fileSystem->ToDosPath(m_mountPoint.string()).value_or("");
    if (m_root.empty()) {
      m_failure = "the volume has no drive letter";
    } else if (m_root.back() != '\\') {
      m_root += '\\';
    }
  }

  ~MountedVolume() {
    m_fileSystem.reset();
    if (m_mounted) {
      ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    ::rmdir(m_mountPoint.c_str());
  }

  const std::string& Failure() const { return m_failure; }
  LinuxFileSystem& FileSystem() { return *m_fileSystem; }
  // The DOS path of a file or folder below the volume's root.
  std::string Path(const std::string& relative) const { return m_root + relative; }

  // The descriptors of this process that hold a file or folder of the volume.
  int DescriptorsIntoVolume() const {
    int count = 0;
    DIR* const descriptors = ::opendir("/proc/self/fd");
    while (const dirent* entry = descriptors == nullptr ? nullptr : ::readdir(descriptors)) {
      struct stat status {};
      const std::string path = std::string("/proc/self/fd/") + entry->d_name;
      if (entry->d_name[0] != '.' && ::stat(path.c_str(), &status) == 0 &&
          status.st_dev == m_device) {
        ++count;
      }
    }
    if (descriptors != nullptr) {
      ::closedir(descriptors);
    }
    return count;
  }

  // Unmounts as umount does, without detaching: fails while the volume is busy.
  std::string Unmount() {
    if (::umount2(m_mountPoint.c_str(), 0) != 0) {
      return std::strerror(errno);
    }
    m_mounted = false;
    return {};
  }

  // Takes the volume out of the mount table at once, as "umount -l" does; it lives on while
  // anything holds it.
  void Detach() {
    if (::umount2(m_mountPoint.c_str(), MNT_DETACH) == 0) {
      m_mounted = false;
    }
  }

 private:
  fs::path m_mountPoint;
  std::string m_root;
  dev_t m_device = 0;
  bool m_mounted = false;
  std::string m_failure;
  std::unique_ptr<DriveTable> m_drives;
  std::unique_ptr<LinuxFileSystem> m_fileSystem;
};

class HeldFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::getuid() != 0) {
      GTEST_SKIP() << "mounting a volume needs root";
    }
  }
};

// Between a search and a deletion, or after them, the window waits for its user: whatever it
// asked of a volume meanwhile leaves nothing of it open.
TEST_F(HeldFoldersTest, NoCallKeepsTheVolumeBusy) {
  struct Case {
    const char* name;
    std::function<void(MountedVolume&)> call;
  };
  const std::vector<Case> cases = {
      {"listing",
       [](MountedVolume& volume) {
         auto listing = volume.FileSystem().FindFirst(volume.Path("photos\\2024\\*.*"));
         while (listing && listing->Next()) {
           listing->Attributes(AllAttributes);
         }
       }},
      {"attributes",
       [](MountedVolume& volume) {
         volume.FileSystem().GetFileAttributes(volume.Path("photos\\2024\\Thumbs.db"));
       }},
      {"new attributes",
       [](MountedVolume& volume) {
         volume.FileSystem().SetFileAttributes(volume.Path("photos\\2024\\Thumbs.db"),
                                               AttributeReadOnly);
       }},
      {"folder check",
       [](MountedVolume& volume) {
         volume.FileSystem().DirectoryExists(volume.Path("PHOTOS\\2024"));
       }},
      {"stored name",
       [](MountedVolume& volume) {
         volume.FileSystem().GetStoredName(volume.Path("photos\\2024\\THUMBS.DB"));
       }},
      {"unix path",
       [](MountedVolume& volume) {
         volume.FileSystem().ToUnixPath(volume.Path("photos\\2024\\Thumbs.db"));
       }},
      {"deletion",
       [](MountedVolume& volume) {
         volume.FileSystem().DeleteFile(volume.Path("photos\\2024\\desktop.ini"));
       }},
      {"trash",
       [](MountedVolume& volume) {
         volume.FileSystem().MoveToTrash(volume.Path("photos\\Thumbs.db"), NameMatching::Exact,
                                         FileIdentity{});
       }},
      {"walk",
       [](MountedVolume& volume) {
         auto top = volume.FileSystem().OpenWalk(volume.Path("photos"));
         top->List();
         top->Subfolder("2024")->List();
       }},
  };
  for (const Case& c : cases) {
    MountedVolume volume;
    ASSERT_EQ(volume.Failure(), "");
    c.call(volume);
    EXPECT_EQ(volume.DescriptorsIntoVolume(), 0) << c.name;
    EXPECT_EQ(volume.Unmount(), "") << c.name;
  }
}

// A deletion keeps its folders open while it runs, and no longer.
TEST_F(HeldFoldersTest, ADeletionLetsGoOfTheVolumeAsItEnds) {
  for (const bool recycle : {false, true}) {
    MountedVolume volume;
    ASSERT_EQ(volume.Failure(), "");
    core::MemoryResultList list;
    for (const char* file : {"photos\\2024\\Thumbs.db", "photos\\2024\\ehthumbs.db"}) {
      list.Append(volume.Path(file), true, FileIdentity{});
    }
    test_support::ScriptedProgress progress;
    LinuxShell shell = MakeLinuxShell(volume.FileSystem());
    EXPECT_EQ(
        core::DeleteSelectedEntries(list, recycle, false, progress, volume.FileSystem(), shell), 2);
    EXPECT_EQ(volume.DescriptorsIntoVolume(), 0) << "recycle: " << recycle;
    EXPECT_EQ(volume.Unmount(), "") << "recycle: " << recycle;
  }
}

// A stick taken away lazily (umount -l, as some desktops eject) in the middle of a deletion: the
// mount table no longer shows it, and the deletion lets go of it at its next file, so that the
// kernel can free it.
TEST_F(HeldFoldersTest, ADeletionLetsGoOfAVolumeThatLeaves) {
  MountedVolume volume;
  ASSERT_EQ(volume.Failure(), "");
  class DetachAfterFirstFile : public ShellDeletionProgress {
   public:
    explicit DetachAfterFirstFile(MountedVolume& volume) : m_volume(volume) {}
    bool StopRequested() override { return false; }
    void FileDone(std::size_t index, const DeleteResult&) override {
      if (index == 0) {
        m_volume.Detach();
        // The deletion looks at the mount table once per interval.
        std::this_thread::sleep_for(FolderChain::CheckInterval);
      } else {
        heldAfterwards = m_volume.DescriptorsIntoVolume();
      }
    }
    int heldAfterwards = -1;

   private:
    MountedVolume& m_volume;
  } progress(volume);
  LinuxShell shell = MakeLinuxShell(volume.FileSystem());
  const std::vector<std::string> paths = {volume.Path("photos\\2024\\Thumbs.db"),
                                          volume.Path("photos\\2024\\ehthumbs.db")};
  shell.DeleteWithUndo(paths, 0, {}, &progress);
  EXPECT_EQ(progress.heldAfterwards, 0);
}

}  // namespace
}  // namespace platform::linux_fs
