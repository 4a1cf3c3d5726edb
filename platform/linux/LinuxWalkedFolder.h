#pragma once

#include <memory>

#include "platform/FileSystem.h"
#include "platform/linux/WalkNode.h"

namespace platform::linux_fs {

// A folder of a walk on a Linux drive: opened relative to its parent, listed on any thread.
class LinuxWalkedFolder final : public WalkedFolder {
 public:
  explicit LinuxWalkedFolder(std::shared_ptr<WalkNode> node) : m_node(std::move(node)) {}

  std::unique_ptr<FolderEnumeration> List() override { return m_node->List(); }
  int ListingError() const override { return m_node->ListingError(); }
  std::unique_ptr<WalkedFolder> Subfolder(const std::string& name) override;
  std::size_t ParallelListings() const override;
  bool MayHang() const override { return m_node->Setting().mayHang; }

 private:
  std::shared_ptr<WalkNode> m_node;
};

// The top of a walk that could not be reached, and every folder below it: none can be listed,
// for the reason the top could not be reached (0 when none is known).
class UnreachableWalkedFolder final : public WalkedFolder {
 public:
  explicit UnreachableWalkedFolder(int error = 0) : m_error(error) {}

  std::unique_ptr<FolderEnumeration> List() override { return nullptr; }
  int ListingError() const override { return m_error; }
  std::unique_ptr<WalkedFolder> Subfolder(const std::string&) override {
    return std::make_unique<UnreachableWalkedFolder>(m_error);
  }

 private:
  int m_error;
};

}  // namespace platform::linux_fs
