#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/PathResolver.h"

namespace platform::linux_fs {

// The folders whose listings are open, latest last. A walk lists a folder's subfolders while the
// folder's own listing is still open, so each subfolder is opened by its one name relative to the
// folder just listed: what the listing showed is what gets opened, at a cost that does not grow
// with depth.
class OpenListings {
 public:
  struct Listing {
    std::string folderText;  // the folder's DOS path as the listing was asked for, with its final
                             // backslash
    bool exact = false;      // opened by exact names only
    const ResolvedFolder* folder = nullptr;
    std::uint64_t id = 0;
  };

  // Keeps a listing known for its lifetime.
  class Registration {
   public:
    Registration() = default;
    Registration(std::shared_ptr<OpenListings> listings, std::uint64_t id)
        : m_listings(std::move(listings)), m_id(id) {}
    Registration(Registration&&) = default;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

   private:
    std::shared_ptr<OpenListings> m_listings;
    std::uint64_t m_id = 0;
  };

  static Registration Add(const std::shared_ptr<OpenListings>& listings, std::string folderText,
                          bool exact, const ResolvedFolder& folder);

  // The open listing of the folder that holds the folder `folderText` names (a DOS path with its
  // final backslash, compared as text), and in `name` the last name of that path; none for a
  // drive's root, a last name "." or "..", or a folder whose listing is not open.
  const Listing* ListingOfParent(const std::string& folderText, NameMatching matching,
                                 std::string* name) const;

 private:
  void Remove(std::uint64_t id);

  std::vector<Listing> m_listings;
  std::uint64_t m_nextId = 1;
};

}  // namespace platform::linux_fs
