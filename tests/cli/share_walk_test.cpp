#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "tests/support/CliFixture.h"
#include "tests/support/DeepFolders.h"
#include "tests/support/LatencyShareMount.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/ProcessWatch.h"

namespace {

namespace fs = std::filesystem;
using test_support::LatencyShareMount;
using test_support::Lines;
using test_support::ProcessResult;
using test_support::RunProcess;

// A walk over a share, where the folders are read ahead many at once, against the same walk over
// the folder itself, one folder at a time.
class ShareWalkTest : public test_support::CliFixture {
 protected:
  void MakeTree() {
    for (const char* file :
         {"Thumbs.db", "b/THUMBS.DB", "B2/x/thumbs.db", "a/Thumbs.db", "a/z/y/x/Thumbs.db",
          "a/Z1/cache.db", "Été/thumbs.db", "éa/Thumbs.db", "_/Thumbs.db", "a b/c/Thumbs.db",
          ".cache/Thumbs.db", "b/photo.jpg", "b/notes.db", "a/z/y/desktop.ini"}) {
      MakeFile(file);
    }
    for (int folder = 0; folder < 40; ++folder) {
      MakeFile("many/" + std::to_string(folder * 7 % 40) + "/Thumbs.db");
    }
  }

  // The lines printed with Unix paths, each below the folder searched.
  static std::vector<std::string> Below(const ProcessResult& result, const fs::path& folder) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(result.standardOutput)) {
      lines.push_back(line.substr(0, folder.string().size()) == folder.string()
                          ? line.substr(folder.string().size())
                          : "outside: " + line);
    }
    return lines;
  }
};

TEST_F(ShareWalkTest, FindsWhatTheFolderHoldsInTheSameOrder) {
  MakeTree();
  LatencyShareMount share(m_folder, {"--delay-us", "300"});
  ASSERT_EQ(share.Failure(), "");
  const std::vector<std::vector<std::string>> cases = {
      {"-u"},
      {"-u", "-f", "*.db", "-f", "desktop.ini"},
      {"-u", "-a"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> local = options;
    local.push_back(m_folder.string());
    std::vector<std::string> shared = options;
    shared.push_back(share.MountPoint().string());
    const ProcessResult onDisk = Run(local);
    const ProcessResult onShare = Run(shared);
    ASSERT_EQ(onDisk.exitStatus, 0) << onDisk.standardError;
    EXPECT_EQ(onShare.exitStatus, 0) << onShare.standardError;
    EXPECT_GE(Lines(onDisk.standardOutput).size(), 50u);
    EXPECT_EQ(Below(onShare, share.MountPoint()), Below(onDisk, m_folder)) << options.back();
    EXPECT_EQ(onShare.standardError, onDisk.standardError);
  }
}

// A round trip is what a share charges: per folder, the walk asks no more than find does, but for
// the status of each match, which deletion needs to tell the file from one put in its place. Once
// per run, the volume of the folder named is asked its size and the folder is checked: a handful
// of calls, whatever the number of folders (here 50).
TEST_F(ShareWalkTest, AsksTheShareNoMoreThanFindDoesButTheStatusOfEachMatch) {
  MakeTree();
  const fs::path counts = m_folder / "counts";
  // Each walk on a share of its own, so that neither finds the other's answers in a cache.
  auto callsOf = [&](const std::string& program, bool folderFirst) {
    LatencyShareMount share(m_folder, {"--count-file", counts.string()});
    EXPECT_EQ(share.Failure(), "");
    const std::string folder = share.MountPoint().string();
    const ProcessResult result =
        RunProcess(program, folderFirst ? std::vector<std::string>{folder, "-iname", "thumbs.db"}
                                        : std::vector<std::string>{folder});
    EXPECT_EQ(result.exitStatus, 0) << program << ": " << result.standardError;
    share.Unmount();
    std::ostringstream kinds;
    kinds << std::ifstream(counts).rdbuf();
    return std::tuple(test_support::MetadataCalls(counts), Lines(result.standardOutput).size(),
                      kinds.str());
  };
  const auto [findCalls, findMatches, findKinds] = callsOf("/usr/bin/find", true);
  const auto [cliCalls, cliMatches, cliKinds] = callsOf(VIGNETRIX_CLI_PATH, false);
  EXPECT_EQ(cliMatches, findMatches);
  EXPECT_GT(findCalls, 0);
  constexpr long CallsOncePerRun = 6;
  EXPECT_LE(cliCalls, findCalls + static_cast<long>(cliMatches) + CallsOncePerRun)
      << "find:\n"
      << findKinds << "vignetrix-cli:\n"
      << cliKinds;
}

// A server that went away in the middle of a search: Ctrl+C still ends it, with what it found,
// and the call left without an answer does not hold the program back.
TEST_F(ShareWalkTest, CtrlCEndsASearchCaughtInAFolderThatNeverAnswers) {
  // Enough matches before the silent folder to fill the output's buffer: once they are out, the
  // search is waiting on that folder.
  constexpr int Before = 200;
  for (int folder = 0; folder < Before; ++folder) {
    MakeFile("a/" + std::to_string(1000 + folder) + "/Thumbs.db");
  }
  MakeFile("b/silent/Thumbs.db");
  MakeFile("c/Thumbs.db");
  LatencyShareMount share(m_folder,
                          {"--delay-us", "100", "--hang", "b/silent", "--ignore-interrupts"});
  ASSERT_EQ(share.Failure(), "");
  std::chrono::steady_clock::duration afterCtrlC{};
  const ProcessResult result = RunProcess(
      VIGNETRIX_CLI_PATH, {"-u", share.MountPoint().string()}, {}, [&](pid_t child, int output) {
        pollfd printed{output, POLLIN, 0};
        ::poll(&printed, 1, 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto pressed = std::chrono::steady_clock::now();
        ::kill(child, SIGINT);
        // Whatever happens, the test ends: a program still there after 10 s is freed by taking
        // the share away.
        if (!test_support::WaitForEnd(child, std::chrono::seconds(10))) {
          share.Unmount();
        }
        afterCtrlC = std::chrono::steady_clock::now() - pressed;
      });
  EXPECT_EQ(result.exitStatus, 130) << result.standardError;
  EXPECT_LT(afterCtrlC, std::chrono::seconds(5));
  const std::vector<std::string> printed = Lines(result.standardOutput);
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(Before));
  EXPECT_EQ(printed.back(),
            share.MountPoint().string() + "/a/" + std::to_string(1000 + Before - 1) + "/Thumbs.db");
  EXPECT_EQ(result.standardError, "Recherche interrompue : 200 fichiers dans 200 octets\n");
}

// A server that goes away in the middle of a search leaves calls without an answer, whose threads
// nothing can end: one Ctrl+C still ends the search at once with what it found and its summary,
// and so do two, with what it found. Nothing of the work waits on the share after that, whether
// matches are printed as DOS or as Unix paths.
TEST_F(ShareWalkTest, CtrlCEndsASearchWhoseServerWentAwayWithWhatItFound) {
  // Far more matches than the output's buffer holds, and slow calls: the server goes away once
  // the first of them are out, long before the walk could end.
  constexpr int Folders = 3000;
  const auto folderOf = [](std::size_t index) {
    return fs::path("a") / std::to_string(100 + index / 50) / std::to_string(100 + index % 50);
  };
  for (std::size_t folder = 0; folder < Folders; ++folder) {
    MakeFile((folderOf(folder) / "Thumbs.db").string());
  }
  struct Case {
    const char* name;
    bool unixPaths;
    int ctrlCs;
  };
  const Case cases[] = {
      {"DOS paths, one Ctrl+C", false, 1},
      {"Unix paths, one Ctrl+C", true, 1},
      {"DOS paths, two Ctrl+C", false, 2},
      {"Unix paths, two Ctrl+C", true, 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LatencyShareMount share(m_folder, {"--delay-us", "300", "--ignore-interrupts"});
    ASSERT_EQ(share.Failure(), "");
    std::vector<std::string> arguments = {share.MountPoint().string()};
    if (test.unixPaths) {
      arguments.insert(arguments.begin(), "-u");
    }
    // As the program shows them: the share's root, then the names below it.
    const std::string root =
        test.unixPaths ? share.MountPoint().string() + '/' : DosPath(share.MountPoint());
    const char separator = test.unixPaths ? '/' : '\\';
    bool ended = false;
    const ProcessResult result =
        RunProcess(VIGNETRIX_CLI_PATH, arguments, {}, [&](pid_t child, int output) {
          pollfd printed{output, POLLIN, 0};
          ::poll(&printed, 1, 10000);
          share.GoAway();
          // What was read before is printed; the rest waits on the server.
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          for (int pressed = 0; pressed < test.ctrlCs; ++pressed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pressed * 300));
            ::kill(child, SIGINT);
          }
          ended = test_support::WaitForEnd(child, std::chrono::seconds(1));
          if (!ended) {
            share.Unmount();
          }
        });
    EXPECT_TRUE(ended) << "not ended within 1 s of the last Ctrl+C";
    EXPECT_EQ(result.exitStatus, 130) << result.standardError;
    const std::vector<std::string> printed = Lines(result.standardOutput);
    ASSERT_FALSE(printed.empty());
    EXPECT_LT(printed.size(), static_cast<std::size_t>(Folders));
    for (std::size_t index = 0; index < printed.size(); ++index) {
      std::string below = (folderOf(index) / "Thumbs.db").string();
      std::replace(below.begin(), below.end(), '/', separator);
      EXPECT_EQ(printed[index], root + below);
    }
    if (test.ctrlCs == 1) {
      const std::string count = std::to_string(printed.size());
      EXPECT_EQ(result.standardError,
                "Recherche interrompue : " + count + " fichiers dans " + count + " octets\n");
    }
  }
}

// Half the descriptors for the walk, the other half for what else is open: with a hard limit of
// 32 open files, a chain 3,000 folders deep is searched and cleaned to its bottom.
TEST_F(ShareWalkTest, AFewOpenFilesReachTheBottomOfADeepChain) {
  const test_support::DeepFolders chain(m_folder, "d", 3000, "Thumbs.db");
  const auto limited = [] {
    const rlimit limit{32, 32};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  };
  const ProcessResult found = RunProcess(VIGNETRIX_CLI_PATH, {m_folder.string()}, {}, {}, limited);
  EXPECT_EQ(found.exitStatus, 0) << found.standardError;
  EXPECT_EQ(Lines(found.standardOutput).size(), 1u);
  EXPECT_EQ(found.standardError, "Opération terminée : 1 fichier dans 10 octets\n");
  const ProcessResult deleted =
      RunProcess(VIGNETRIX_CLI_PATH, {"-d", "-y", m_folder.string()}, {}, {}, limited);
  EXPECT_EQ(deleted.exitStatus, 0) << deleted.standardError;
  EXPECT_FALSE(chain.FileExists());
}

}  // namespace
