#include "platform/linux/VolumeServer.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/linux/DriveTable.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/VolumeGreeting.h"
#include "platform/linux/VolumeListing.h"

namespace platform::linux_fs {
namespace {

// Beyond this many calls at once, the next ones are refused: a volume that stopped answering
// holds one thread per call, and calls keep coming; a call that waited for a thread would wait for
// good, and its caller with it.
constexpr std::size_t MostThreads = 256;

// Runs each job on a thread of its own, keeping idle threads for the next jobs.
class Workers {
 public:
  // False when every thread is taken and no other can be made: the job is not run.
  bool Run(std::function<void()> job) {
    const std::lock_guard lock(m_mutex);
    if (m_idle <= m_jobs.size()) {
      if (m_threads >= MostThreads) {
        return false;
      }
      try {
        std::thread([this] { Work(); }).detach();
      } catch (const std::system_error&) {
        return false;
      }
      ++m_threads;
    }
    m_jobs.push_back(std::move(job));
    m_wake.notify_one();
    return true;
  }

 private:
  void Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      ++m_idle;
      m_wake.wait(lock, [this] { return !m_jobs.empty(); });
      --m_idle;
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  std::size_t m_threads = 0;
  std::size_t m_idle = 0;
};

// The server's file systems: a call takes one no other call uses, so that a call caught in the
// volume holds its own and no other. The last one given back is the next taken, so that calls
// made one after another (a deletion of many files) find the folders the previous call kept.
class FileSystems {
 public:
  struct Lent {
    std::unique_ptr<LinuxFileSystem> fileSystem;
    int passes = 0;  // begun on it
  };

  FileSystems(DriveTable& drives, std::string homeTrash)
      : m_drives(drives), m_homeTrash(std::move(homeTrash)) {}

  Lent Take() {
    {
      const std::lock_guard lock(m_mutex);
      if (!m_free.empty()) {
        Lent lent = std::move(m_free.back());
        m_free.pop_back();
        return lent;
      }
    }
    return {std::make_unique<LinuxFileSystem>(m_drives, VolumeProbe::System(),
                                              Trash(m_homeTrash, ::getuid()))};
  }

  void GiveBack(Lent lent) {
    const std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(lent));
  }

  // Brings the file system to the passes wanted, so that one that keeps folders open for a pass
  // lets go of them when the pass ends.
  static void Settle(Lent& lent, int wanted) {
    for (; lent.passes < wanted; ++lent.passes) {
      lent.fileSystem->BeginPass();
    }
    for (; lent.passes > wanted && lent.passes > 0; --lent.passes) {
      lent.fileSystem->EndPass();
    }
  }

  // Settles the file systems that no call uses.
  void SettleFree(int wanted) {
    const std::lock_guard lock(m_mutex);
    for (Lent& lent : m_free) {
      Settle(lent, wanted);
    }
  }

 private:
  DriveTable& m_drives;  // read only, by every file system at once
  const std::string m_homeTrash;
  std::mutex m_mutex;
  std::vector<Lent> m_free;
};

// A listing kept for the later questions on its entries, which the program asks in order.
struct KeptListing {
  std::unique_ptr<FolderEnumeration> listing;
  std::size_t position = 0;  // how many entries were passed, the current one included

  FolderEnumeration& At(std::size_t index) {
    if (position > index + 1) {
      listing->Rewind();
      position = 0;
    }
    while (position < index + 1 && listing->Next()) {
      ++position;
    }
    return *listing;
  }
};

// What one handle names: a folder of a walk, or a listing.
struct Kept {
  std::mutex mutex;  // one call at a time on each
  std::shared_ptr<WalkedFolder> folder;
  KeptListing listing;
};

class Server {
 public:
  Server(int socket, Greeting greeting)
      : m_socket(socket),
        m_drives(std::move(greeting.drives)),
        m_fileSystems(m_drives, std::move(greeting.homeTrash)) {}

  void Serve(FrameReader& reader) {
    while (std::optional<std::string> request = reader.Next()) {
      if (AnswersAtOnce(*request)) {
        Answer(*request);
      } else if (!m_workers.Run([this, request = *request] { Answer(request); })) {
        Refuse(*request);
      }
    }
  }

 private:
  void Answer(const std::string& request) {
    MessageReader reader(request);
    MessageWriter answer;
    std::uint64_t number = 0;
    try {
      number = reader.Number();
      const auto call = static_cast<VolumeCall>(reader.Byte());
      MessageWriter results;
      if (!Handle(call, reader, results)) {
        return;
      }
      answer.Number(number).Byte(static_cast<std::uint8_t>(AnswerStatus::Answered));
      Write(answer.Data() + results.Data());
    } catch (const std::exception& error) {
      answer = MessageWriter();
      answer.Number(number)
          .Byte(static_cast<std::uint8_t>(AnswerStatus::Failed))
          .Text(error.what());
      Write(answer.Data());
    }
  }

  // The messages that ask nothing of the volume, answered on the reading thread.
  static bool AnswersAtOnce(const std::string& request) {
    constexpr std::size_t CallAt = sizeof(std::uint64_t);
    if (request.size() <= CallAt) {
      return false;
    }
    const auto call = static_cast<VolumeCall>(request[CallAt]);
    return call == VolumeCall::Release || call == VolumeCall::BeginPass ||
           call == VolumeCall::EndPass;
  }

  void Refuse(const std::string& request) {
    MessageWriter answer;
    answer.Number(request.size() >= sizeof(std::uint64_t) ? MessageReader(request).Number() : 0)
        .Byte(static_cast<std::uint8_t>(AnswerStatus::Failed))
        .Text("serveur de volume saturé");
    Write(answer.Data());
  }

  void Write(const std::string& answer) {
    const std::lock_guard lock(m_writing);
    WriteFrame(m_socket, answer);
  }

  // False for a message that has no answer.
  bool Handle(VolumeCall call, MessageReader& arguments, MessageWriter& results) {
    switch (call) {
      case VolumeCall::List:
        ListFolder(arguments, results);
        return true;
      case VolumeCall::EntryAttributes:
      case VolumeCall::EntryStatus:
        AnswerEntry(call, arguments, results);
        return true;
      case VolumeCall::Release:
        Release(arguments.Number());
        return false;
      case VolumeCall::BeginPass:
        m_fileSystems.SettleFree(++m_passesWanted);
        return false;
      case VolumeCall::EndPass:
        m_fileSystems.SettleFree(--m_passesWanted);
        return false;
      default:
        CallFileSystem(call, arguments, results);
        return true;
    }
  }

  void CallFileSystem(VolumeCall call, MessageReader& arguments, MessageWriter& results) {
    FileSystems::Lent lent = m_fileSystems.Take();
    FileSystems::Settle(lent, m_passesWanted);
    // Given back however the call ends; a call that never returns keeps it.
    struct GivenBack {
      FileSystems& fileSystems;
      FileSystems::Lent& lent;
      ~GivenBack() { fileSystems.GiveBack(std::move(lent)); }
    } givenBack{m_fileSystems, lent};
    LinuxFileSystem& fileSystem = *lent.fileSystem;
    switch (call) {
      case VolumeCall::VolumeInformation: {
        const auto information = fileSystem.GetVolumeInformation(arguments.Text());
        results.Byte(information ? 1 : 0);
        if (information) {
          results.Text(information->label).Number(information->serial);
        }
        break;
      }
      case VolumeCall::TotalSize: {
        const auto size = fileSystem.GetTotalSize(arguments.Text());
        results.Byte(size ? 1 : 0).Number(size.value_or(0));
        break;
      }
      case VolumeCall::FindFirst: {
        const std::string pattern = arguments.Text();
        const auto matching = static_cast<NameMatching>(arguments.Byte());
        KeepListing(fileSystem.FindFirst(pattern, matching), results);
        break;
      }
      case VolumeCall::GetFileAttributes: {
        const std::string path = arguments.Text();
        results.Number(
            fileSystem.GetFileAttributes(path, static_cast<NameMatching>(arguments.Byte())));
        break;
      }
      case VolumeCall::SetFileAttributes: {
        const std::string path = arguments.Text();
        const auto attributes = static_cast<std::uint32_t>(arguments.Number());
        const auto matching = static_cast<NameMatching>(arguments.Byte());
        results.Byte(
            fileSystem.SetFileAttributes(path, attributes, matching, arguments.Identity()) ? 1 : 0);
        break;
      }
      case VolumeCall::DeleteFile:
      case VolumeCall::MoveToTrash: {
        const std::string path = arguments.Text();
        const auto matching = static_cast<NameMatching>(arguments.Byte());
        const FileIdentity identity = arguments.Identity();
        DeleteResult result;
        try {
          result = call == VolumeCall::DeleteFile
                       ? fileSystem.DeleteFile(path, matching, identity)
                       : fileSystem.MoveToTrash(path, matching, identity);
        } catch (...) {
          result = FailedDeletion();
        }
        results.Byte(static_cast<std::uint8_t>(result.outcome))
            .Number(static_cast<std::uint64_t>(result.systemError));
        break;
      }
      case VolumeCall::OpenWalk: {
        std::shared_ptr<WalkedFolder> folder = fileSystem.OpenWalk(arguments.Text());
        results.Number(folder->ParallelListings());
        results.Number(Keep(std::move(folder), {}));
        break;
      }
      case VolumeCall::DirectoryExists:
        results.Byte(fileSystem.DirectoryExists(arguments.Text()) ? 1 : 0);
        break;
      case VolumeCall::StoredName:
        WriteOptionalText(fileSystem.GetStoredName(arguments.Text()), results);
        break;
      case VolumeCall::UnixPath: {
        const std::string path = arguments.Text();
        WriteOptionalText(fileSystem.ToUnixPath(path, static_cast<NameMatching>(arguments.Byte())),
                          results);
        break;
      }
      default:
        throw std::runtime_error("appel inconnu du serveur de volume");
    }
  }

  static void WriteOptionalText(const std::optional<std::string>& text, MessageWriter& results) {
    results.Byte(text ? 1 : 0).Text(text.value_or(std::string()));
  }

  // A folder of a walk: the handle's own, or its subfolder of that name, listed; the subfolder
  // is kept under a handle of its own.
  void ListFolder(MessageReader& arguments, MessageWriter& results) {
    const std::uint64_t handle = arguments.Number();
    const std::string name = arguments.Text();
    const std::shared_ptr<Kept> parent = Find(handle);
    std::shared_ptr<WalkedFolder> folder;
    std::unique_ptr<FolderEnumeration> listing;
    if (!parent->folder) {
      throw std::runtime_error("dossier inconnu du serveur de volume");
    }
    {
      const std::lock_guard lock(parent->mutex);
      folder = name.empty() ? parent->folder
                            : std::shared_ptr<WalkedFolder>(parent->folder->Subfolder(name));
    }
    listing = folder->List();
    results.Number(name.empty() ? handle : Keep(folder, {}))
        .Number(static_cast<std::uint64_t>(folder->ListingError()));
    KeepListing(std::move(listing), results);
  }

  void KeepListing(std::unique_ptr<FolderEnumeration> listing, MessageWriter& results) {
    results.Byte(listing ? 1 : 0);
    if (!listing) {
      return;
    }
    WriteListing(*listing, results);
    listing->Rewind();
    results.Number(Keep(nullptr, std::move(listing)));
  }

  void AnswerEntry(VolumeCall call, MessageReader& arguments, MessageWriter& results) {
    const std::shared_ptr<Kept> kept = Find(arguments.Number());
    const std::size_t index = arguments.Number();
    const std::lock_guard lock(kept->mutex);
    if (!kept->listing.listing) {
      throw std::runtime_error("liste inconnue du serveur de volume");
    }
    FolderEnumeration& entry = kept->listing.At(index);
    if (call == VolumeCall::EntryAttributes) {
      results.Number(entry.Attributes(static_cast<std::uint32_t>(arguments.Number())));
    } else {
      results.Number(entry.Size()).Identity(entry.Identity());
      results.Number(static_cast<std::uint64_t>(entry.StatusError()));
    }
  }

  std::uint64_t Keep(std::shared_ptr<WalkedFolder> folder,
                     std::unique_ptr<FolderEnumeration> listing) {
    auto kept = std::make_shared<Kept>();
    kept->folder = std::move(folder);
    kept->listing.listing = std::move(listing);
    const std::lock_guard lock(m_keptMutex);
    const std::uint64_t handle = ++m_lastHandle;
    m_kept.emplace(handle, std::move(kept));
    return handle;
  }

  std::shared_ptr<Kept> Find(std::uint64_t handle) {
    const std::lock_guard lock(m_keptMutex);
    const auto found = m_kept.find(handle);
    if (found == m_kept.end()) {
      throw std::runtime_error("dossier inconnu du serveur de volume");
    }
    return found->second;
  }

  void Release(std::uint64_t handle) {
    std::shared_ptr<Kept> released;
    const std::lock_guard lock(m_keptMutex);
    const auto found = m_kept.find(handle);
    if (found != m_kept.end()) {
      released = std::move(found->second);
      m_kept.erase(found);
    }
  }

  const int m_socket;
  DriveTable m_drives;
  FileSystems m_fileSystems;
  std::atomic<int> m_passesWanted = 0;
  std::mutex m_writing;
  std::mutex m_keptMutex;
  std::map<std::uint64_t, std::shared_ptr<Kept>> m_kept;
  std::uint64_t m_lastHandle = 0;
  Workers m_workers;
};

}  // namespace

int ServeVolumes(int socket) {
  FrameReader reader(socket);
  const std::optional<std::string> greeting = reader.Next();
  if (!greeting) {
    return 1;
  }
  std::optional<Greeting> served;
  try {
    served.emplace(ReadGreeting(*greeting));
  } catch (const std::exception&) {
    return 1;
  }
  // Made once and never freed: a thread may still be in a call into the volume when the program
  // goes, and the process then ends without waiting for it.
  auto* server = new Server(socket, std::move(*served));
  // The program waits for this before it sends any call: a server that could not start is
  // known at once, and the program calls the volume itself.
  if (!WriteFrame(socket, std::string())) {
    return 1;
  }
  server->Serve(reader);
  ::_exit(0);
}

}  // namespace platform::linux_fs
