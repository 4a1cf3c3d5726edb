#include "dirtree/TimeLimitedListings.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileAttributes.h"

namespace dirtree {
namespace {

using platform::AttributeArchive;
using platform::AttributeDirectory;
using platform::AttributeHidden;
using platform::AttributeSystem;

struct ListedEntry {
  std::string name;
  std::uint32_t attributes = 0;
};

// A listing read in full on another thread. The tree asks names and the attributes of folders,
// never sizes.
class ReadListing final : public platform::FolderEnumeration {
 public:
  explicit ReadListing(std::vector<ListedEntry> entries) : m_entries(std::move(entries)) {}

  bool Next() override { return ++m_next <= m_entries.size(); }
  const std::string& Name() const override { return m_entries[m_next - 1].name; }
  std::uint32_t Attributes(std::uint32_t wanted) override {
    return m_entries[m_next - 1].attributes & wanted;
  }
  std::uint64_t Size() override { return 0; }
  platform::FileIdentity Identity() override { return {}; }

 private:
  std::vector<ListedEntry> m_entries;
  std::size_t m_next = 0;
};

std::vector<ListedEntry> ReadAll(platform::FolderEnumeration& listing) {
  std::vector<ListedEntry> entries;
  while (listing.Next()) {
    std::uint32_t attributes = listing.Attributes(AttributeDirectory);
    if ((attributes & AttributeDirectory) != 0) {
      attributes = listing.Attributes(AttributeDirectory | AttributeHidden | AttributeSystem |
                                      AttributeArchive);
    }
    entries.push_back({listing.Name(), attributes});
  }
  return entries;
}

// One listing's answer, shared with its thread.
struct Answer {
  bool given = false;
  bool listed = false;
  std::vector<ListedEntry> entries;
};

}  // namespace

struct TimeLimitedListings::Shared {
  std::mutex mutex;
  std::condition_variable answered;
  std::set<std::string> running;
};

TimeLimitedListings::TimeLimitedListings() : m_shared(std::make_shared<Shared>()) {}

TimeLimitedListings::Result TimeLimitedListings::List(
    std::shared_ptr<platform::FileSystem> fileSystem, const std::string& mask,
    std::chrono::milliseconds wait) {
  std::unique_lock lock(m_shared->mutex);
  if (!m_shared->running.insert(mask).second) {
    return {};
  }
  auto answer = std::make_shared<Answer>();
  std::thread([shared = m_shared, answer, fileSystem = std::move(fileSystem), mask] {
    std::vector<ListedEntry> entries;
    bool listed = false;
    try {
      if (auto listing = fileSystem->FindFirst(mask, platform::NameMatching::Exact)) {
        entries = ReadAll(*listing);
        listed = true;
      }
    } catch (const std::exception&) {
      // A listing that failed midway gives what it read, as one that ends early does.
    }
    const std::lock_guard ending(shared->mutex);
    shared->running.erase(mask);
    answer->given = true;
    answer->listed = listed;
    answer->entries = std::move(entries);
    shared->answered.notify_all();
  }).detach();
  if (!m_shared->answered.wait_for(lock, wait, [&] { return answer->given; })) {
    return {};
  }
  Result result;
  result.answered = true;
  if (answer->listed) {
    result.listing = std::make_unique<ReadListing>(std::move(answer->entries));
  }
  return result;
}

}  // namespace dirtree
