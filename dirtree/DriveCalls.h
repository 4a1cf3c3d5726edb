#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/TimeLimitedCalls.h"

namespace dirtree {

// The entry's attributes as the tree reads them: the directory bit alone for a file, and for a
// folder the bits of `folderAttributes` too.
std::uint32_t EntryAttributes(platform::FolderEnumeration& listing, std::uint32_t folderAttributes);

// Everything the tree asks of a drive's files, the one way it asks. A drive that cannot hang is
// asked directly. A drive that may hang (a share whose server went away) is asked through
// platform::TimeLimitedCalls: nothing means no answer in time.
class DriveCalls {
 public:
  // A file system of the same drives for a thread of its own; without one, threads use the one
  // given.
  using ThreadFileSystem = std::function<std::shared_ptr<platform::FileSystem>()>;

  DriveCalls(platform::FileSystem& fileSystem, ThreadFileSystem forThread,
             std::chrono::milliseconds wait = platform::HangingCallWait);

  // The entries of the folder of the mask ("D:\DATA\*.*"), each name taken exactly, their
  // attributes read by EntryAttributes; null when the folder cannot be listed.
  std::optional<std::unique_ptr<platform::FolderEnumeration>> List(const std::string& mask,
                                                                   std::uint32_t folderAttributes);
  // The last name of the path as stored; an empty answer when it is not found.
  std::optional<std::optional<std::string>> StoredName(const std::string& path);
  std::optional<std::uint32_t> Attributes(const std::string& path);
  std::optional<bool> DirectoryExists(const std::string& path);

 private:
  template <typename Answer>
  std::optional<Answer> Ask(const std::string& key, const std::string& path,
                            std::function<Answer(platform::FileSystem&)> question);
  std::shared_ptr<platform::FileSystem> FileSystemForThread();

  platform::FileSystem& m_fileSystem;
  ThreadFileSystem m_forThread;
  platform::TimeLimitedCalls m_calls;
};

}  // namespace dirtree
