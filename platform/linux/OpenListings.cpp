/*
 * Keeps a list of the folders being listed, so that a subfolder can be found through its parent's
 * open listing. Add appends a listing and hands back a Registration, whose end takes it off again.
 * Each Registration shares ownership of the list, but the list only points to the folders, which
 * their owners must keep in place until then.
 */
#include "platform/linux/OpenListings.h"

#include <algorithm>
#include <string_view>

namespace platform::linux_fs {

OpenListings::Registration& OpenListings::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    // The listing held so far leaves the list before the new one is taken over. The moved-from
    // object is left without a list, so its destructor removes nothing.
    if (m_listings) {
      m_listings->Remove(m_id);
    }
    m_listings = std::move(other.m_listings);
    m_id = other.m_id;
  }
  return *this;
}

OpenListings::Registration::~Registration() {
  if (m_listings) {
    m_listings->Remove(m_id);
  }
}

OpenListings::Registration OpenListings::Add(const std::shared_ptr<OpenListings>& listings,
                                             std::string folderText, bool exact,
                                             const ResolvedFolder& folder) {
  const std::uint64_t id = listings->m_nextId++;
  listings->m_listings.push_back(Listing{std::move(folderText), exact, &folder, id});
  return Registration(listings, id);
}

void OpenListings::Remove(std::uint64_t id) {
  // Listings close in the reverse order of their opening, as a walk climbs back.
  const auto listing = std::find_if(m_listings.rbegin(), m_listings.rend(),
                                    [id](const Listing& known) { return known.id == id; });
  if (listing != m_listings.rend()) {
    // A reverse iterator's base() is one element further on, hence the step first: for the last
    // listing, next(rbegin()).base() points at that last element.
    m_listings.erase(std::next(listing).base());
  }
}

const OpenListings::Listing* OpenListings::ListingOfParent(const std::string& folderText,
                                                           NameMatching matching,
                                                           std::string* name) const {
  if (folderText.size() < 2 || folderText.back() != '\\') {
    return nullptr;
  }
  // For "E:\Docs\Old\" the search skips the final backslash and stops at index 7, giving the name
  // "Old" and the parent "E:\Docs\". "E:\" has no earlier backslash and yields nothing.
  const auto slash = folderText.rfind('\\', folderText.size() - 2);
  if (slash == std::string::npos) {
    return nullptr;
  }
  const std::string_view last(folderText.data() + slash + 1, folderText.size() - slash - 2);
  if (last.empty() || last == "." || last == "..") {
    return nullptr;
  }
  const std::string_view parent(folderText.data(), slash + 1);
  for (auto listing = m_listings.rbegin(); listing != m_listings.rend(); ++listing) {
    // An exact request accepts only a listing itself opened by exact names.
    if ((matching != NameMatching::Exact || listing->exact) && listing->folderText == parent) {
      name->assign(last);
      return &*listing;
    }
  }
  return nullptr;
}

}  // namespace platform::linux_fs
