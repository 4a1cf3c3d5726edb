/*
 * Works on paths and names as text. The constructor compares the listed folder once with the
 * volume's top directory, the home trash's parent and the .local/share ending, and keeps the
 * outcome as flags and one name. IsTrash then only tests an entry's name against these, so asking
 * about many entries of one folder repeats no path work.
 */
#include "platform/linux/TrashFolders.h"

#include <cstring>
#include <string_view>

#include "platform/linux/ServerRecycleFolders.h"

namespace platform::linux_fs {
namespace {

// A lone "/" is kept, so that the root still compares as a path and not as empty text.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

std::string Joined(const std::string& folder, std::string_view name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A user id as a trash folder names it: decimal digits only.
bool IsUserNumber(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (const char character : text) {
    if (character < '0' || character > '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

TrashFolderNames::TrashFolderNames(const std::string& folder, const std::string& topDirectory,
                                   const std::string& homeTrash, bool networkDrive)
    : m_networkDrive(networkDrive) {
  const std::string listed = WithoutTrailingSlashes(folder);
  const std::string top = WithoutTrailingSlashes(topDirectory);
  m_isTopDirectory = listed == top;
  m_isSharedTrash = listed == Joined(top, ".Trash");
  const std::string trash = WithoutTrailingSlashes(homeTrash);
  // For "/data/Trash" the last slash is at 5: when "/data" is listed, the name kept is "Trash".
  // For "/Trash" the slash is at 0 and the part before it is empty, hence the separate "/".
  const std::size_t slash = trash.rfind('/');
  if (slash != std::string::npos && slash + 1 < trash.size() &&
      listed == (slash == 0 ? "/" : trash.substr(0, slash))) {
    m_homeTrashName = trash.substr(slash + 1);
  }
  m_isDataFolder = EndsWith(listed, "/.local/share");
}

bool TrashFolderNames::IsTrash(const char* name) const {
  const std::string_view entry(name);
  if ((m_networkDrive || m_isTopDirectory) && IsServerRecycleFolder(entry)) {
    return true;
  }
  // ".Trash-1000" is a trash here; ".Trash-" and ".Trash-old" are not, since digits must follow.
  if (m_isTopDirectory && entry.rfind(".Trash-", 0) == 0) {
    return IsUserNumber(entry.substr(std::strlen(".Trash-")));
  }
  if (m_isSharedTrash) {
    return IsUserNumber(entry);
  }
  return (m_isDataFolder && entry == "Trash") ||
         (!m_homeTrashName.empty() && entry == m_homeTrashName);
}

}  // namespace platform::linux_fs
