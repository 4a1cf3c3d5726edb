#include "platform/DosPathText.h"
#include "platform/FileSystem.h"

namespace platform {
namespace {

// Each folder listed by its path, for file systems that know no better way.
class WalkedFolderByPath final : public WalkedFolder {
 public:
  WalkedFolderByPath(FileSystem& fileSystem, std::string prefix)
      : m_fileSystem(fileSystem), m_prefix(std::move(prefix)) {}

  std::unique_ptr<FolderEnumeration> List() override {
    return m_fileSystem.FindFirst(m_prefix + "\\*.*", NameMatching::Exact);
  }

  std::unique_ptr<WalkedFolder> Subfolder(const std::string& name) override {
    return std::make_unique<WalkedFolderByPath>(m_fileSystem, m_prefix + '\\' + name);
  }

 private:
  FileSystem& m_fileSystem;
  std::string m_prefix;  // the folder's path without a trailing backslash
};

}  // namespace

WalkedFolder::~WalkedFolder() = default;

std::unique_ptr<WalkedFolder> FileSystem::OpenWalk(const std::string& folder) {
  return std::make_unique<WalkedFolderByPath>(*this, StripTrailingBackslashes(folder));
}

}  // namespace platform
