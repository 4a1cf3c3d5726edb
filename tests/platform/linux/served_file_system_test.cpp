#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileAttributes.h"
#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/ServedFileSystem.h"
#include "platform/linux/UniqueFd.h"
#include "platform/linux/VolumeMessages.h"
#include "tests/support/LatencyShareMount.h"

// The window's file system on a share whose server takes some calls and never answers them, not
// even to let their caller be interrupted (as sshfs does once the network is gone): the calls go
// through a volume server, so that a call caught there holds one thread of the server and nothing
// of the program.
namespace platform::linux_fs {
namespace {

namespace fs = std::filesystem;
using test_support::LatencyShareMount;

// An answer that comes at all comes well within this; a call held by the volume never does.
constexpr std::chrono::seconds Promptly{10};

class ServedFileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "mounting the share model needs root and /dev/fuse";
    }
    for (const char* file : {"a/Thumbs.db", "m/hang/Thumbs.db"}) {
      fs::create_directories((m_source / file).parent_path());
      std::ofstream(m_source / file) << "thumbnails";
    }
    m_share.emplace(m_source, std::vector<std::string>{"--hang", "m/hang", "--ignore-interrupts"});
    ASSERT_EQ(m_share->Failure(), "");
    m_drives.emplace("/proc/self/mountinfo", DriveProbe::MountTableText());
    std::string remainder;
    const Drive* drive = m_drives->DriveOfUnixPath(m_share->MountPoint().string(), &remainder);
    ASSERT_NE(drive, nullptr);
    ASSERT_EQ(remainder, "");
    m_root = std::string(1, drive->letter) + ":\\";
    m_direct.emplace(*m_drives);
    m_served = std::make_unique<ServedFileSystem>(
        *m_drives, *m_direct, std::make_shared<VolumeServers>(VIGNETRIX_VOLUME_SERVER_PATH));
  }

  void TearDown() override {
    m_served.reset();
    // The calls still caught fail once the share is gone, and their threads end.
    m_share.reset();
    for (std::thread& caught : m_caught) {
      caught.join();
    }
    fs::remove_all(m_source);
  }

  // Starts a call on a thread of its own; its answer, if it comes.
  template <typename Call>
  auto Start(Call call) {
    auto task = std::make_shared<std::packaged_task<decltype(call())()>>(std::move(call));
    auto answer = task->get_future();
    m_caught.emplace_back([task] { (*task)(); });
    return answer;
  }

  fs::path m_source = fs::temp_directory_path() / ("served-" + std::to_string(::getpid()));
  std::optional<LatencyShareMount> m_share;
  std::optional<DriveTable> m_drives;
  std::optional<LinuxFileSystem> m_direct;
  std::unique_ptr<ServedFileSystem> m_served;
  std::string m_root;
  std::vector<std::thread> m_caught;
};

// A call caught in a folder that never answers leaves the other calls on the same drive, a walk
// among them, answered; the file system goes at once, the call still caught.
TEST_F(ServedFileSystemTest, ACallCaughtInTheVolumeHoldsUpNoOther) {
  auto caught = Start([&] { return m_served->GetFileAttributes(m_root + "m\\hang\\Thumbs.db"); });
  EXPECT_EQ(caught.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

  auto attributes = Start([&] { return m_served->GetFileAttributes(m_root + "a\\Thumbs.db"); });
  ASSERT_EQ(attributes.wait_for(Promptly), std::future_status::ready);
  EXPECT_NE(attributes.get() & AttributeArchive, 0u);

  auto listed = Start([&] {
    std::vector<std::string> names;
    const auto top = m_served->OpenWalk(m_root + "a");
    if (const auto listing = top->List()) {
      while (listing->Next()) {
        names.push_back(listing->Name() + " " + std::to_string(listing->Size()));
      }
    }
    return names;
  });
  ASSERT_EQ(listed.wait_for(Promptly), std::future_status::ready);
  EXPECT_EQ(listed.get(), std::vector<std::string>{"Thumbs.db 10"});

  auto gone = Start([&] {
    m_served.reset();
    return true;
  });
  EXPECT_EQ(gone.wait_for(Promptly), std::future_status::ready);
  EXPECT_EQ(caught.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
}

// What one end writes the other reads whole, however the stream cuts it; a message shorter than
// what is read from it is refused.
TEST(VolumeMessagesTest, FramesCrossTheSocketWholeAndShortMessagesAreRefused) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  UniqueFd writer(ends[0]);
  UniqueFd reader(ends[1]);
  MessageWriter large;
  large.Text(std::string(300000, 'x')).Number(7);
  MessageWriter small;
  small.Byte(3).Text("D:\\Thumbs.db");
  std::thread sending([&] {
    WriteFrame(writer.Get(), large.Data());
    WriteFrame(writer.Get(), small.Data());
    writer.Reset();
  });
  FrameReader frames(reader.Get());
  const std::optional<std::string> first = frames.Next();
  const std::optional<std::string> second = frames.Next();
  const std::optional<std::string> end = frames.Next();
  sending.join();
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(end);
  MessageReader firstReader(*first);
  EXPECT_EQ(firstReader.Text().size(), 300000u);
  EXPECT_EQ(firstReader.Number(), 7u);
  MessageReader secondReader(*second);
  EXPECT_EQ(secondReader.Byte(), 3);
  EXPECT_EQ(secondReader.Text(), "D:\\Thumbs.db");
  EXPECT_THROW(secondReader.Byte(), std::runtime_error);
  MessageReader cut(std::string_view(small.Data()).substr(0, 5));
  cut.Byte();
  EXPECT_THROW(cut.Text(), std::runtime_error);
}

}  // namespace
}  // namespace platform::linux_fs
