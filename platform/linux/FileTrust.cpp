#include "platform/linux/FileTrust.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace platform::linux_fs {
namespace {

constexpr int MostLinks = 40;

std::deque<std::string> NamesOf(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = slash + 1;
  }
  return names;
}

std::string ParentOf(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::optional<std::string> LinkTarget(const std::string& link, off_t size) {
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 4096) + 1);
  const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
  if (length < 0 || static_cast<std::size_t>(length) == buffer.size()) {
    return std::nullopt;
  }
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// Calls `lookup(buffer, size)` with a buffer large enough for the system's answer.
template <typename Lookup>
bool WithBuffer(Lookup lookup) {
  std::vector<char> buffer(16384);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int error = lookup(buffer.data(), buffer.size());
    if (error != ERANGE) {
      return error == 0;
    }
    buffer.resize(buffer.size() * 2);
  }
  return false;
}

bool IsPrivateGroupOf(gid_t groupId, uid_t user) {
  passwd account{};
  passwd* foundAccount = nullptr;
  std::string userName;
  gid_t primaryGroup = 0;
  const bool accountRead = WithBuffer([&](char* buffer, std::size_t size) {
    const int error = getpwuid_r(user, &account, buffer, size, &foundAccount);
    if (error == 0 && foundAccount != nullptr) {
      userName = account.pw_name;
      primaryGroup = account.pw_gid;
    }
    return error;
  });
  if (!accountRead || foundAccount == nullptr || primaryGroup != groupId) {
    return false;
  }
  bool privateGroup = false;
  WithBuffer([&](char* buffer, std::size_t size) {
    struct group entry {};
    struct group* found = nullptr;
    const int error = getgrgid_r(groupId, &entry, buffer, size, &found);
    if (error == 0 && found != nullptr && userName == entry.gr_name) {
      privateGroup = true;
      for (char** member = entry.gr_mem; *member != nullptr; ++member) {
        privateGroup = privateGroup && userName == *member;
      }
    }
    return error;
  });
  return privateGroup;
}

class Judge {
 public:
  explicit Judge(uid_t user) : m_user(user) {}

  bool Owned(const struct stat& status) const {
    return status.st_uid == m_user || status.st_uid == 0;
  }

  bool WritableByOthers(const struct stat& status) const {
    if ((status.st_mode & S_IWOTH) != 0) {
      return true;
    }
    return (status.st_mode & S_IWGRP) != 0 && !IsPrivateGroupOf(status.st_gid, m_user);
  }

 private:
  uid_t m_user;
};

}  // namespace

UnixFileTrust TrustOfFile(const std::string& unixPath, uid_t user) {
  Judge judge(user);
  std::deque<std::string> names = NamesOf(unixPath);
  std::string folder = "/";
  struct stat folderStatus {};
  if (stat(folder.c_str(), &folderStatus) != 0) {
    return {};
  }
  int links = 0;
  while (!names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    if (name == "..") {
      folder = ParentOf(folder);
      if (stat(folder.c_str(), &folderStatus) != 0) {
        return {};
      }
      continue;
    }
    const std::string entry = Join(folder, name);
    struct stat status {};
    const bool exists = lstat(entry.c_str(), &status) == 0;
    // Whoever may change the folder may put another entry in this one's place.
    if (!judge.Owned(folderStatus)) {
      return {DistrustReason::FolderOwnedByOther, folder};
    }
    if (judge.WritableByOthers(folderStatus)) {
      const bool keptBySticky =
          (folderStatus.st_mode & S_ISVTX) != 0 && exists && judge.Owned(status);
      if (!keptBySticky) {
        return {DistrustReason::FolderWritableByOthers, folder};
      }
    }
    if (!exists) {
      return {};
    }
    if (S_ISLNK(status.st_mode)) {
      const std::optional<std::string> target = LinkTarget(entry, status.st_size);
      if (!target || ++links > MostLinks) {
        return {};
      }
      std::deque<std::string> targetNames = NamesOf(*target);
      names.insert(names.begin(), targetNames.begin(), targetNames.end());
      if (target->starts_with('/')) {
        folder = "/";
        if (stat(folder.c_str(), &folderStatus) != 0) {
          return {};
        }
      }
      continue;
    }
    if (names.empty()) {
      if (S_ISDIR(status.st_mode)) {
        return {};
      }
      if (!judge.Owned(status)) {
        return {DistrustReason::OwnedByOther, {}};
      }
      if (judge.WritableByOthers(status)) {
        return {DistrustReason::WritableByOthers, {}};
      }
      return {};
    }
    if (!S_ISDIR(status.st_mode)) {
      return {};
    }
    folder = entry;
    folderStatus = status;
  }
  return {};
}

}  // namespace platform::linux_fs
