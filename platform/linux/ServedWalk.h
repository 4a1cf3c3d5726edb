#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/linux/VolumeListing.h"
#include "platform/linux/VolumeServerConnection.h"

namespace platform::linux_fs {

// Something a volume server keeps for the program (a folder of a walk, a listing), let go of
// when the last of the program's objects that name it goes.
class ServedHandle {
 public:
  ServedHandle(std::shared_ptr<VolumeServerConnection> server, std::uint64_t handle)
      : m_server(std::move(server)), m_handle(handle) {}
  ~ServedHandle();
  ServedHandle(const ServedHandle&) = delete;
  ServedHandle& operator=(const ServedHandle&) = delete;

  VolumeServerConnection& Server() const { return *m_server; }
  std::uint64_t Handle() const { return m_handle; }

 private:
  std::shared_ptr<VolumeServerConnection> m_server;
  std::uint64_t m_handle;
};

// A listing made by a volume server: names and cheap attributes came with it, the rest is asked
// of the server entry by entry.
class ServedListing final : public FolderEnumeration {
 public:
  ServedListing(std::vector<ServedEntry> entries, std::shared_ptr<ServedHandle> handle)
      : m_entries(std::move(entries)), m_handle(std::move(handle)) {}

  // Reads the listing part of an answer; null when the server could not list the folder.
  static std::unique_ptr<FolderEnumeration> Read(
      const std::shared_ptr<VolumeServerConnection>& server, MessageReader& answer);

  bool Next() override;
  const std::string& Name() const override { return m_entries[m_next - 1].name; }
  std::uint32_t Attributes(std::uint32_t wanted) override;
  std::uint64_t Size() override;
  FileIdentity Identity() override;
  bool Rewind() override;
  int StatusError() const override { return m_statusError; }

 private:
  void ReadStatus();

  std::vector<ServedEntry> m_entries;
  std::shared_ptr<ServedHandle> m_handle;
  std::size_t m_next = 0;
  bool m_statusRead = false;
  std::uint64_t m_size = 0;
  FileIdentity m_identity;
  int m_statusError = 0;
};

// A folder of a walk that a volume server makes: each listing one call, its subfolders opened
// relative to it by the server.
class ServedWalkedFolder final : public WalkedFolder {
 public:
  // The top of a walk, or a subfolder of a listed folder (its name).
  ServedWalkedFolder(std::shared_ptr<VolumeServerConnection> server,
                     std::shared_ptr<ServedHandle> parent, std::string name,
                     std::size_t parallelListings);

  // Opens the top of a walk; a folder whose listing fails when the server has gone.
  static std::unique_ptr<WalkedFolder> Open(std::shared_ptr<VolumeServerConnection> server,
                                            const std::string& folder);

  std::unique_ptr<FolderEnumeration> List() override;
  int ListingError() const override { return m_listingError; }
  std::unique_ptr<WalkedFolder> Subfolder(const std::string& name) override;
  std::size_t ParallelListings() const override { return m_parallelListings; }
  bool MayHang() const override { return true; }

 private:
  std::shared_ptr<VolumeServerConnection> m_server;
  std::shared_ptr<ServedHandle> m_parent;  // until listed: the folder it is named in
  std::string m_name;
  std::shared_ptr<ServedHandle> m_own;  // once listed
  std::size_t m_parallelListings;
  int m_listingError = 0;
};

}  // namespace platform::linux_fs
