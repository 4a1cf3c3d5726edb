// A read-only view of SOURCE mounted at MOUNTPOINT that waits a fixed delay on every metadata
// call, as a share over a network does: the model on which walks over shares are measured and
// tested. It runs in the foreground until the mount is taken away (fusermount3 -u -z, umount -l),
// it is ended by a signal (SIGINT, SIGTERM) or the process that started it ends.
//
//   latency_share [--delay-us N] [--hang RELATIVE_FOLDER]... [--ignore-interrupts]
//                 [--type TYPE] [--count-file PATH] [--renumber] [--writable]
//                 [--hang-removals WAITING_FILE] [--no-cache] SOURCE MOUNTPOINT
//
// --hang: the listings and lookups inside that folder ("." for the whole share, its status
// included) never answer, as a server that went away; the mount's teardown answers them with
// ENOTCONN.
// --ignore-interrupts: a call left without an answer stays so when its caller is interrupted or
// killed, as sshfs and rclone leave it: the caller cannot end until the mount's teardown.
// --type: the file-system type the mount table shows, "fuse" or "fuse.NAME"; by default
// fuse.latency_share.
// --count-file: the number of calls of each kind, "kind count" per line, written at exit.
// --renumber: a file gets a new inode number at every lookup and none in listings, as sshfs gives
// them (libfuse numbering files itself, without use_ino).
// --writable: the mount is not read-only, and its files can be removed.
// --hang-removals: the removal of a file waits, while everything else answers, until SIGUSR2 (the
// server comes back); each removal that waits appends its path to WAITING_FILE.
// --no-cache: the kernel keeps no name or attribute the share gave, as sshfs with cache=no: every
// lookup and status is a call to the server.
//
// SIGUSR1 makes the server go away in the middle of a walk: from then on every call hangs as in a
// --hang folder.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LatencyShare.h"

namespace {

struct Arguments {
  share_model::ShareSettings settings;
  std::string type = "fuse.latency_share";
  std::string countFile;
  std::string source;
  std::string mountPoint;
};

std::string FolderRelative(std::string folder) {
  while (folder.starts_with("./")) {
    folder.erase(0, 2);
  }
  while (!folder.empty() && folder.back() == '/') {
    folder.pop_back();
  }
  return folder == "." ? std::string() : folder;
}

std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments arguments;
  std::vector<std::string> positional;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    const bool hasValue = index + 1 < argc;
    if (argument == "--delay-us" && hasValue) {
      const std::string value = argv[++index];
      long long microseconds = 0;
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), microseconds);
      if (error != std::errc() || end != value.data() + value.size() || microseconds < 0) {
        return std::nullopt;
      }
      arguments.settings.delay = std::chrono::microseconds(microseconds);
    } else if (argument == "--hang" && hasValue) {
      arguments.settings.hangFolders.push_back(FolderRelative(argv[++index]));
    } else if (argument == "--ignore-interrupts") {
      arguments.settings.answersInterrupts = false;
    } else if (argument == "--type" && hasValue) {
      arguments.type = argv[++index];
      if (arguments.type != "fuse" && !arguments.type.starts_with("fuse.")) {
        return std::nullopt;
      }
    } else if (argument == "--count-file" && hasValue) {
      arguments.countFile = argv[++index];
    } else if (argument == "--renumber") {
      arguments.settings.renumber = true;
    } else if (argument == "--writable") {
      arguments.settings.writable = true;
    } else if (argument == "--no-cache") {
      arguments.settings.cacheNothing = true;
    } else if (argument == "--hang-removals" && hasValue) {
      arguments.settings.removalsWaitingFile = argv[++index];
    } else if (argument.starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) {
    return std::nullopt;
  }
  arguments.source = positional[0];
  arguments.mountPoint = positional[1];
  return arguments;
}

bool Mounted(const std::string& type, const std::string& fileSystemName) {
  std::ifstream table("/proc/self/mountinfo");
  const std::string source = " - " + type + ' ' + fileSystemName + ' ';
  std::string line;
  while (std::getline(table, line)) {
    if (line.find(source) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A lazy unmount leaves the share alive while a caller waits in it, so the held requests are
// answered once the mount has left the table; the last caller then lets the kernel end the
// session.
void WatchTeardown(const std::string& type, const std::string& fileSystemName,
                   share_model::HungRequests& hung, int stopEvent) {
  const int table = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (table < 0) {
    return;
  }
  while (Mounted(type, fileSystemName)) {
    pollfd events[] = {{table, POLLPRI, 0}, {stopEvent, POLLIN, 0}};
    if (poll(events, std::size(events), -1) < 0 && errno != EINTR) {
      break;
    }
    if ((events[1].revents & POLLIN) != 0) {
      close(table);
      return;
    }
  }
  close(table);
  hung.TearDown(ENOTCONN);
}

share_model::LatencyShare* goneOnSignal = nullptr;

void GoAway(int) {
  goneOnSignal->GoAway();
}

void ComeBack(int) {
  goneOnSignal->ResumeRemovals();
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Arguments> arguments = ParseArguments(argc, argv);
  if (!arguments) {
    std::cerr << "usage: latency_share [--delay-us N] [--hang RELATIVE_FOLDER]... "
                 "[--ignore-interrupts] [--type TYPE] [--count-file PATH] [--renumber] "
                 "[--writable] [--hang-removals WAITING_FILE] [--no-cache] SOURCE MOUNTPOINT\n";
    return 2;
  }
  // A test that ends, however it ends, takes its share with it: the calls left waiting on the
  // share then fail, and no process stays caught in them.
  const pid_t starter = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != starter) {
    return 1;
  }
  const int source = open(arguments->source.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (source < 0) {
    std::cerr << "latency_share: " << arguments->source << ": " << std::strerror(errno) << '\n';
    return 1;
  }
  // Sleeps of half a millisecond must not be stretched by the default 50 µs of slack; the
  // session's threads inherit this.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

  share_model::LatencyShare share(source, arguments->settings);
  goneOnSignal = &share;
  struct sigaction goAway {};
  goAway.sa_handler = GoAway;
  sigemptyset(&goAway.sa_mask);
  sigaction(SIGUSR1, &goAway, nullptr);
  struct sigaction comeBack {};
  comeBack.sa_handler = ComeBack;
  sigemptyset(&comeBack.sa_mask);
  sigaction(SIGUSR2, &comeBack, nullptr);
  const std::string fileSystemName = "latency-share-" + std::to_string(getpid());
  const std::string subtype =
      arguments->type == "fuse" ? std::string() : ",subtype=" + arguments->type.substr(5);
  const std::string options = std::string(arguments->settings.writable ? "rw" : "ro") +
                              ",allow_other,default_permissions" + subtype +
                              ",fsname=" + fileSystemName;
  std::vector<const char*> sessionArguments = {argv[0], "-o", options.c_str()};
  fuse_args fuseArguments = FUSE_ARGS_INIT(static_cast<int>(sessionArguments.size()),
                                           const_cast<char**>(sessionArguments.data()));
  const fuse_lowlevel_ops& operations = share_model::LatencyShare::Operations();
  fuse_session* const session =
      fuse_session_new(&fuseArguments, &operations, sizeof(operations), &share);
  // The session keeps what it parsed; the copies of the arguments it made are ours.
  fuse_opt_free_args(&fuseArguments);
  if (session == nullptr) {
    return 1;
  }
  if (fuse_set_signal_handlers(session) != 0 ||
      fuse_session_mount(session, arguments->mountPoint.c_str()) != 0) {
    fuse_session_destroy(session);
    return 1;
  }

  const int stopEvent = eventfd(0, EFD_CLOEXEC);
  std::thread watcher(WatchTeardown, arguments->type, fileSystemName, std::ref(share.Hung()),
                      stopEvent);
  fuse_loop_config* const loop = fuse_loop_cfg_create();
  // Many calls in flight at once, as a server takes them: one thread waits out each delay.
  fuse_loop_cfg_set_max_threads(loop, 256);
  fuse_loop_cfg_set_idle_threads(loop, 64);
  const int outcome = fuse_session_loop_mt(session, loop);
  fuse_loop_cfg_destroy(loop);

  share.Hung().TearDown(ENOTCONN);
  const std::uint64_t stop = 1;
  static_cast<void>(write(stopEvent, &stop, sizeof(stop)));
  watcher.join();
  fuse_session_unmount(session);
  fuse_remove_signal_handlers(session);
  fuse_session_destroy(session);
  if (!arguments->countFile.empty()) {
    std::ofstream(arguments->countFile) << share.CountsText();
  }
  return outcome < 0 ? 1 : 0;
}
