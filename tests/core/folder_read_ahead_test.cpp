#include "core/FolderReadAhead.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/SearchEngine.h"
#include "core/SearchState.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/ResultListTexts.h"
#include "tests/support/RetiringLocale.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/SystemCallRefusal.h"

namespace core {
namespace {

using namespace std::chrono_literals;

// Folders by their path below the top ("" for the top, "A/A1" below "A"), each holding its
// subfolders, a Thumbs.db, a desktop.ini and a photo whose name is not ASCII. Every listing waits
// until the test lets it answer, as on a share, and the order in which they were asked for is
// noted.
class GatedTree {
 public:
  explicit GatedTree(std::map<std::string, std::vector<std::string>> subfolders)
      : m_subfolders(std::move(subfolders)) {}

  // Before the search starts.
  void SetSubfolders(const std::string& path, std::vector<std::string> subfolders) {
    m_subfolders[path] = std::move(subfolders);
  }

  std::vector<std::string> Subfolders(const std::string& path) const {
    const auto found = m_subfolders.find(path);
    return found == m_subfolders.end() ? std::vector<std::string>{} : found->second;
  }

  void Enter(const std::string& path) {
    std::unique_lock lock(m_mutex);
    m_started.push_back(path);
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_allReleased || m_released.count(path) > 0; });
  }

  bool AwaitStarted(const std::string& path) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, 10s, [&] {
      return std::find(m_started.begin(), m_started.end(), path) != m_started.end();
    });
  }

  void Release(const std::string& path) {
    const std::lock_guard lock(m_mutex);
    m_released.insert(path);
    m_changed.notify_all();
  }

  void ReleaseAll() {
    const std::lock_guard lock(m_mutex);
    m_allReleased = true;
    m_changed.notify_all();
  }

  std::vector<std::string> Started() {
    const std::lock_guard lock(m_mutex);
    return m_started;
  }

  // Before the search starts: reaching this folder from its parent raises an error.
  void FailReaching(std::string path) { m_unreachable = std::move(path); }
  bool Unreachable(const std::string& path) const { return path == m_unreachable; }

 private:
  std::map<std::string, std::vector<std::string>> m_subfolders;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_started;
  std::set<std::string> m_released;
  bool m_allReleased = false;
  std::string m_unreachable;
};

class GatedListing : public platform::FolderEnumeration {
 public:
  explicit GatedListing(std::vector<std::string> subfolders) : m_subfolders(std::move(subfolders)) {
    m_names = m_subfolders;
    m_names.insert(m_names.end(), {"desktop.ini", "Thumbs.db", "Été.jpg"});
  }

  bool Next() override { return ++m_next <= m_names.size(); }
  const std::string& Name() const override { return m_names[m_next - 1]; }
  std::uint32_t Attributes(std::uint32_t) override {
    return m_next <= m_subfolders.size() ? platform::AttributeDirectory
                                         : platform::AttributeArchive;
  }
  std::uint64_t Size() override { return 1; }
  platform::FileIdentity Identity() override {
    return {platform::FileIdentity::Basis::SizeAndModificationTime, 1, m_next, 1, 0, 0};
  }

 private:
  std::vector<std::string> m_subfolders;
  std::vector<std::string> m_names;
  std::size_t m_next = 0;
};

// Read by two readers at once, as a drive that may hang always is.
class GatedFolder : public platform::WalkedFolder {
 public:
  GatedFolder(std::shared_ptr<GatedTree> tree, std::string path)
      : m_tree(std::move(tree)), m_path(std::move(path)) {}

  std::unique_ptr<platform::FolderEnumeration> List() override {
    m_tree->Enter(m_path);
    return std::make_unique<GatedListing>(m_tree->Subfolders(m_path));
  }
  std::unique_ptr<platform::WalkedFolder> Subfolder(const std::string& name) override {
    std::string path = m_path.empty() ? name : m_path + '/' + name;
    if (m_tree->Unreachable(path)) {
      throw std::runtime_error("cannot reach " + path);
    }
    return std::make_unique<GatedFolder>(m_tree, std::move(path));
  }
  std::size_t ParallelListings() const override { return 2; }
  bool MayHang() const override { return true; }

 private:
  std::shared_ptr<GatedTree> m_tree;
  std::string m_path;
};

// A folder of a local drive whose every listing waits 2 ms for the disk, as a cold one does, with
// the threads that listed them noted.
class WaitingFolder : public platform::WalkedFolder {
 public:
  struct Listers {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
  };

  WaitingFolder(std::shared_ptr<Listers> listers, std::vector<std::string> subfolders)
      : m_listers(std::move(listers)), m_subfolders(std::move(subfolders)) {}

  std::unique_ptr<platform::FolderEnumeration> List() override {
    std::this_thread::sleep_for(2ms);
    const std::lock_guard lock(m_listers->mutex);
    m_listers->threads.push_back(std::this_thread::get_id());
    return std::make_unique<GatedListing>(m_subfolders);
  }
  std::unique_ptr<platform::WalkedFolder> Subfolder(const std::string&) override {
    return std::make_unique<WaitingFolder>(m_listers, std::vector<std::string>{});
  }
  std::size_t ParallelListings() const override { return 4; }

 private:
  std::shared_ptr<Listers> m_listers;
  std::vector<std::string> m_subfolders;
};

class GatedFileSystem : public test_support::FakeFileSystem {
 public:
  explicit GatedFileSystem(std::shared_ptr<GatedTree> tree) : m_tree(std::move(tree)) {}

  std::unique_ptr<platform::WalkedFolder> OpenWalk(const std::string&) override {
    return std::make_unique<GatedFolder>(m_tree, "");
  }

 private:
  std::shared_ptr<GatedTree> m_tree;
};

// A progress hook that fails to show one folder, as a window short of memory would.
class RefusingProgress : public test_support::ScriptedProgress {
 public:
  void ShowStatus(const std::string& text) override {
    if (text == m_refused) {
      throw std::runtime_error("cannot show " + text);
    }
    ScriptedProgress::ShowStatus(text);
  }

  void RefuseStatus(std::string text) { m_refused = std::move(text); }

 private:
  std::string m_refused;
};

// The search of C:\ runs on a thread of its own, as the window's does, while the test lets the
// listings answer.
class FolderReadAheadTest : public testing::Test {
 protected:
  FolderReadAheadTest()
      : m_tree(std::make_shared<GatedTree>(std::map<std::string, std::vector<std::string>>{
            {"", {"A", "B"}},
            {"A", {"A1", "A2"}},
            {"B", {"B1", "B2"}},
            {"B/B1", {"B1a"}},
        })),
        m_fileSystem(m_tree) {}

  ~FolderReadAheadTest() override {
    m_tree->ReleaseAll();
    if (m_search.joinable()) {
      m_search.join();
    }
  }

  // With `withoutThreads`, the search's thread may start no other.
  void StartSearch(bool withoutThreads = false) {
    m_search = std::thread([this, withoutThreads] {
      if (withoutThreads) {
        m_threadsRefused =
            test_support::SystemCallRefusal({SYS_clone, SYS_clone3}, EAGAIN).Install();
      }
      SearchEngine engine(
          {m_fileSystem, m_locale, m_results, m_progress, m_state, m_options, m_filterEntries});
      engine.SearchFolderTree("C:\\", "thumbs.db");
      const std::lock_guard lock(m_endMutex);
      m_ended = true;
      m_end.notify_all();
    });
  }

  // The results, once every listing may answer; a search that does not end within 20 s is
  // stopped, and its results are what it found by then.
  std::vector<std::string> FinishSearch() {
    m_tree->ReleaseAll();
    return AwaitSearchEnd();
  }

  // The results once the search ends by itself, while the listings not let answer still wait.
  std::vector<std::string> AwaitSearchEnd() {
    std::unique_lock lock(m_endMutex);
    if (!m_end.wait_for(lock, 20s, [this] { return m_ended; })) {
      ADD_FAILURE() << "the search did not end";
      m_state.stop.Request();
      m_tree->ReleaseAll();
    }
    lock.unlock();
    m_search.join();
    return test_support::EntryTexts(m_results);
  }

  std::shared_ptr<GatedTree> m_tree;
  GatedFileSystem m_fileSystem;
  test_support::RetiringLocale m_locale;
  MemoryResultList m_results;
  RefusingProgress m_progress;
  SearchState m_state;
  Options m_options;
  std::vector<std::string> m_filterEntries;
  std::thread m_search;
  bool m_threadsRefused = false;
  std::mutex m_endMutex;
  std::condition_variable m_end;
  bool m_ended = false;
};

// Readers take the folder the walk comes to first, whichever listing answered last: after B\B1,
// A\A2 and not B\B1\B1a, although B\B1 has just made B\B1\B1a known.
TEST_F(FolderReadAheadTest, ReadersTakeTheFolderTheWalkComesToFirst) {
  StartSearch();
  const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
      {"", {"A", "B"}},
      {"B", {"B/B1"}},
      {"A", {"A/A1"}},
      {"B/B1", {"A/A2"}},
  };
  for (const auto& [released, startedNext] : steps) {
    m_tree->Release(released);
    for (const std::string& folder : startedNext) {
      ASSERT_TRUE(m_tree->AwaitStarted(folder)) << folder << " after " << released;
    }
  }
  // Both readers wait now, in A\A1 and A\A2: nothing else was asked for.
  const std::vector<std::string> started = m_tree->Started();
  ASSERT_EQ(started.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(started.begin() + 3, started.end()),
            (std::vector<std::string>{"B/B1", "A/A1", "A/A2"}));
  EXPECT_EQ(FinishSearch(), (std::vector<std::string>{
                                "C:\\Thumbs.db",
                                "C:\\A\\Thumbs.db",
                                "C:\\A\\A1\\Thumbs.db",
                                "C:\\A\\A2\\Thumbs.db",
                                "C:\\B\\Thumbs.db",
                                "C:\\B\\B1\\Thumbs.db",
                                "C:\\B\\B1\\B1a\\Thumbs.db",
                                "C:\\B\\B2\\Thumbs.db",
                            }));
}

// The filters change as the walk comes to A, which the readers have already read with the old
// ones: its files are read again with the new ones, and its subfolders are still all searched.
TEST_F(FolderReadAheadTest, AFolderReadAheadWithOtherFiltersIsSearchedWithTheNewOnes) {
  m_options.AllFilters = true;
  m_filterEntries = {"Caches (thumbs.db)"};
  m_progress.OnPump([this](int) {
    if (m_progress.Statuses().back() == "C:\\A") {
      m_filterEntries = {"Réglages (desktop.ini)"};
    }
  });
  StartSearch();
  for (const char* folder : {"", "A", "B"}) {
    m_tree->Release(folder);
  }
  ASSERT_TRUE(m_tree->AwaitStarted("A/A1"));
  EXPECT_EQ(FinishSearch(), (std::vector<std::string>{
                                "C:\\Thumbs.db",
                                "C:\\A\\desktop.ini",
                                "C:\\A\\A1\\desktop.ini",
                                "C:\\A\\A2\\desktop.ini",
                                "C:\\B\\desktop.ini",
                                "C:\\B\\B1\\desktop.ini",
                                "C:\\B\\B1\\B1a\\desktop.ini",
                                "C:\\B\\B2\\desktop.ini",
                            }));
}

// A folder that fails as the walk comes to it ends there, with its subfolders, which the readers
// had read while the walk waited in A\A2, more of them than may be read ahead: the walk still goes
// on to C, and the readers with it, reading C\C2 while the walk waits for C\C1.
TEST_F(FolderReadAheadTest, AFolderThatFailsWithManySubfoldersReadAheadLeavesTheWalkGoingOn) {
  std::vector<std::string> many;
  for (int folder = 0; folder < 600; ++folder) {
    many.push_back("f" + std::to_string(1000 + folder));
  }
  m_tree->SetSubfolders("", {"A", "B", "C"});
  m_tree->SetSubfolders("B", many);
  m_tree->SetSubfolders("C", {"C1", "C2"});
  m_progress.RefuseStatus("C:\\B");
  StartSearch();
  for (const char* folder : {"", "A", "A/A1", "B", "C"}) {
    m_tree->Release(folder);
  }
  for (const std::string& folder : many) {
    m_tree->Release("B/" + folder);
  }
  ASSERT_TRUE(m_tree->AwaitStarted("B/f1400"));
  m_tree->Release("A/A2");
  EXPECT_TRUE(m_tree->AwaitStarted("C/C2"));
  EXPECT_EQ(FinishSearch(), (std::vector<std::string>{
                                "C:\\Thumbs.db",
                                "C:\\A\\Thumbs.db",
                                "C:\\A\\A1\\Thumbs.db",
                                "C:\\A\\A2\\Thumbs.db",
                                "C:\\C\\Thumbs.db",
                                "C:\\C\\C1\\Thumbs.db",
                                "C:\\C\\C2\\Thumbs.db",
                            }));
  ASSERT_EQ(m_progress.FailedFolders().size(), 1u);
  EXPECT_EQ(m_progress.FailedFolders()[0].first, "C:\\B\\");
}

// A reader cannot reach A\A2 from A, which it has just listed: A fails with that error, what was
// read before it stands, and the walk goes on.
TEST_F(FolderReadAheadTest, AnErrorWhileAReaderReachesASubfolderIsItsFoldersError) {
  m_tree->FailReaching("A/A2");
  StartSearch();
  EXPECT_EQ(FinishSearch(), (std::vector<std::string>{
                                "C:\\Thumbs.db",
                                "C:\\A\\Thumbs.db",
                                "C:\\A\\A1\\Thumbs.db",
                                "C:\\B\\Thumbs.db",
                                "C:\\B\\B1\\Thumbs.db",
                                "C:\\B\\B1\\B1a\\Thumbs.db",
                                "C:\\B\\B2\\Thumbs.db",
                            }));
  EXPECT_EQ(m_progress.FailedFolders(),
            (std::vector<std::pair<std::string, std::string>>{{"C:\\A\\", "cannot reach A/A2"}}));
}

// The system has no thread to give: the search reads every folder itself.
TEST_F(FolderReadAheadTest, WithoutThreadsForReadersTheSearchReadsEveryFolderItself) {
  StartSearch(true);
  const std::vector<std::string> found = FinishSearch();
  if (!m_threadsRefused) {
    GTEST_SKIP() << "this kernel does not take seccomp filters here";
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       "C:\\Thumbs.db",
                       "C:\\A\\Thumbs.db",
                       "C:\\A\\A1\\Thumbs.db",
                       "C:\\A\\A2\\Thumbs.db",
                       "C:\\B\\Thumbs.db",
                       "C:\\B\\B1\\Thumbs.db",
                       "C:\\B\\B1\\B1a\\Thumbs.db",
                       "C:\\B\\B2\\Thumbs.db",
                   }));
  EXPECT_TRUE(m_progress.FailedFolders().empty());
  EXPECT_TRUE(m_progress.UnlistedFolders().empty());
}

// The search is stopped while it waits for A, and both readers wait in A and B, and its locale goes
// with it; when the listings answer at last, the readers drop what they read without a call to that
// locale.
TEST_F(FolderReadAheadTest, ReadersThatAnswerAfterTheSearchEndedLeaveItsLocaleAlone) {
  m_progress.OnPump([this](int) {
    const std::vector<std::string> started = m_tree->Started();
    if (m_progress.Statuses().back() == "C:\\A" &&
        std::find(started.begin(), started.end(), "B") != started.end()) {
      m_state.stop.Request();
    }
  });
  StartSearch();
  m_tree->Release("");
  EXPECT_EQ(AwaitSearchEnd(), std::vector<std::string>{"C:\\Thumbs.db"});
  m_locale.Retire();
  m_tree->ReleaseAll();
  // The readers let the tree go as they end.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (m_tree.use_count() > 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(m_tree.use_count(), 2);
  EXPECT_EQ(m_locale.CallsOnceRetired(), 0);
}

// A walk of a local drive whose 41 listings each wait, on a thread of its own that may start no
// other: which threads listed the folders, and whether the walk went to its end within 20 s.
struct DiskWalk {
  std::thread::id walker;
  std::vector<std::thread::id> listers;
  bool threadsRefused = false;
  bool ended = true;
};

DiskWalk WalkADiskThatWaits(bool refuseThreads) {
  DiskWalk walk;
  std::thread([&walk, refuseThreads] {
    walk.walker = std::this_thread::get_id();
    if (refuseThreads) {
      walk.threadsRefused =
          test_support::SystemCallRefusal({SYS_clone, SYS_clone3}, EAGAIN).Install();
    }
    std::vector<std::string> names;
    for (int folder = 0; folder < 40; ++folder) {
      names.push_back("f" + std::to_string(folder));
    }
    auto listers = std::make_shared<WaitingFolder::Listers>();
    auto top = std::make_unique<WaitingFolder>(listers, names);
    test_support::RetiringLocale locale;
    FolderReadAhead readAhead(locale, *top);
    const std::vector<std::string> patterns{"thumbs.db"};
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    const auto keepWaiting = [&] { return std::chrono::steady_clock::now() < deadline; };
    const std::shared_ptr<FolderReadAhead::Folder> topFolder =
        readAhead.Top(std::move(top), patterns);
    walk.ended = readAhead.Await(topFolder, patterns, keepWaiting);
    for (const std::shared_ptr<FolderReadAhead::Folder>& folder : topFolder->subfolders) {
      walk.ended = walk.ended && readAhead.Await(folder, patterns, keepWaiting) &&
                   folder->scan.matches.size() == 1;
    }
    const std::lock_guard lock(listers->mutex);
    walk.listers = listers->threads;
  }).join();
  return walk;
}

// On a local drive whose listings wait, readers list most folders ahead of the walk; where the
// system has no thread for them, the walk lists every folder itself.
TEST(FolderReadAheadOnADiskTest, ListingsThatWaitAreReadAheadOnOtherThreadsWhenThereAreAny) {
  const DiskWalk ahead = WalkADiskThatWaits(false);
  ASSERT_TRUE(ahead.ended);
  ASSERT_EQ(ahead.listers.size(), 41u);
  EXPECT_GT(std::count_if(ahead.listers.begin(), ahead.listers.end(),
                          [&](std::thread::id lister) { return lister != ahead.walker; }),
            20);
  const DiskWalk alone = WalkADiskThatWaits(true);
  if (!alone.threadsRefused) {
    GTEST_SKIP() << "this kernel does not take seccomp filters here";
  }
  ASSERT_TRUE(alone.ended);
  EXPECT_EQ(alone.listers, std::vector<std::thread::id>(41, alone.walker));
}

}  // namespace
}  // namespace core
