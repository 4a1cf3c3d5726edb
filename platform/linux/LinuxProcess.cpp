/*
 * Answers questions about the running process from /proc, the environment and the file system, and
 * gives paths in DOS form. Unix paths are found first and then passed through Map, which turns a
 * missing mapping or an empty result into one kind of failure; the methods choose their own
 * fallback for it. Only UserSettingsFolder changes anything on disk, and ReadSettingsOnly must be
 * called before it to prevent that.
 */
#include "platform/linux/LinuxProcess.h"
#include "platform/DosPathText.h"
#include "platform/linux/FileTrust.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform::linux_fs {

namespace {

constexpr const char* RootDrive = "C:\\";

// Stops at one character so that the root, "/", does not become empty; "/tmp//" becomes "/tmp".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

std::optional<std::string> ExecutableUnixPath() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::nullopt : std::optional<std::string>(executable.string());
}

std::optional<std::string> WorkingDirectory() {
  // With an error code, a working folder that no longer exists gives nothing instead of an
  // exception.
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  return error ? std::nullopt : std::optional<std::string>(directory.string());
}

// The user's configuration base: $XDG_CONFIG_HOME when it is absolute, as the base directory
// rules say, else the home folder's ".config".
std::optional<std::string> ConfigurationBase() {
  const char* configuration = std::getenv("XDG_CONFIG_HOME");
  if (configuration != nullptr && configuration[0] == '/') {
    return WithoutTrailingSlashes(configuration);
  }
  const char* home = std::getenv("HOME");
  // A HOME that is unset or relative is passed over for the home folder in the user database. That
  // record belongs to the C library, so the path is copied before this function returns.
  if (home == nullptr || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') {
    return std::nullopt;
  }
  return WithoutTrailingSlashes(home) + "/.config";
}

// Creates the folder and its missing parents, the new ones readable by the user alone; stops at
// the first that cannot be made.
void MakeFolders(const std::string& folder) {
  // Starts past the root slash and makes one longer prefix a turn: for "/home/u/.config" these are
  // "/home", "/home/u" and, once find gives npos, the whole path. Folders already there keep their
  // mode.
  std::size_t position = 1;
  while (position != std::string::npos) {
    position = folder.find('/', position + 1);
    const std::string part = folder.substr(0, position);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return;
    }
  }
}

}  // namespace

LinuxProcess::LinuxProcess(int argc, const char* const* argv, PathMapping toDosPath,
                           PathMapping toUnixPath)
    : m_toDosPath(std::move(toDosPath)), m_toUnixPath(std::move(toUnixPath)) {
  for (int index = 1; index < argc; ++index) {
    m_arguments.emplace_back(argv[index]);
  }
}

LinuxProcess::LinuxProcess(std::vector<std::string> arguments, PathMapping toDosPath,
                           PathMapping toUnixPath)
    : m_arguments(std::move(arguments)),
      m_toDosPath(std::move(toDosPath)),
      m_toUnixPath(std::move(toUnixPath)) {}

std::string LinuxProcess::ExecutablePath() {
  const std::optional<std::string> executable = ExecutableUnixPath();
  return executable ? Map(*executable).value_or(std::string()) : std::string();
}

std::string LinuxProcess::CurrentDirectory() {
  const std::optional<std::string> directory = WorkingDirectory();
  const std::optional<std::string> mapped = directory ? Map(*directory) : std::nullopt;
  if (!mapped) {
    return {};
  }
  const std::string folder = StripTrailingBackslashes(*mapped);
  // A bare "C:" means the current folder of that drive, so a root gets its backslash back: "C:\"
  // is stripped to "C:" and returned as "C:\".
  return folder.size() == 2 ? folder + "\\" : folder;
}

std::string LinuxProcess::TemporaryFolder() {
  std::optional<std::string> mapped;
  const char* environment = std::getenv("TMPDIR");
  if (environment != nullptr && environment[0] == '/') {
    mapped = Map(WithoutTrailingSlashes(environment));
  }
  // Also reached when TMPDIR is absolute but lies on no drive.
  if (!mapped) {
    mapped = Map("/tmp");
  }
  // Stripping first leaves exactly one backslash at the end, for a root as for a folder, so a file
  // name can be appended directly.
  return mapped ? StripTrailingBackslashes(*mapped) + "\\" : RootDrive;
}

// Judges from permissions and ownership alone and writes nothing to find out, so the answer holds
// only for the moment of the call.
bool LinuxProcess::CanWriteProgramFolder(const std::string& fileName) {
  const std::optional<std::string> executable = ExecutableUnixPath();
  if (!executable) {
    return false;
  }
  const std::string folder = std::filesystem::path(*executable).parent_path().string();
  struct stat folderStatus {};
  // Making a file in a folder takes both write and search permission on it.
  if (access(folder.c_str(), W_OK | X_OK) != 0 || stat(folder.c_str(), &folderStatus) != 0) {
    return false;
  }
  const std::string file = folder + "/" + fileName;
  struct stat fileStatus {};
  // The entry itself is examined, not what a link leads to, so a symbolic link fails the regular
  // file test below. Only a missing file counts as free to create; other errors refuse.
  if (lstat(file.c_str(), &fileStatus) != 0) {
    return errno == ENOENT;
  }
  // A file without any write bit is read-only and is never written, even by root; a sticky
  // folder refuses the rename that replaces another user's file.
  const uid_t user = geteuid();
  // In a folder of mode 1777 owned by root, user 1000 is refused a file of user 1001 but not one
  // of their own.
  const bool stickyRefusal = (folderStatus.st_mode & S_ISVTX) != 0 && user != 0 &&
                             fileStatus.st_uid != user && folderStatus.st_uid != user;
  return S_ISREG(fileStatus.st_mode) && (fileStatus.st_mode & 0222) != 0 &&
         access(file.c_str(), W_OK) == 0 && !stickyRefusal;
}

std::string LinuxProcess::UserSettingsFolder() {
  const std::optional<std::string> base = ConfigurationBase();
  if (!base) {
    return {};
  }
  const std::string folder = *base + "/Vignetrix";
  if (m_makesSettingsFolder) {
    MakeFolders(folder);
  }
  // The part that exists with its links followed; the rest, not made, as named.
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  // If the links cannot be resolved, the path as named is mapped instead.
  return Map(error ? folder : resolved.string()).value_or(std::string());
}

SettingsFileTrust LinuxProcess::TrustSettingsFile(const std::string& dosPath) {
  const std::optional<std::string> unixPath = m_toUnixPath ? m_toUnixPath(dosPath) : std::nullopt;
  if (!unixPath) {
    return {};
  }
  const UnixFileTrust trust = TrustOfFile(*unixPath, geteuid());
  // A folder on no drive is given by its Unix path, so that it can still be named.
  return {trust.reason,
          trust.folder.empty() ? std::string() : Map(trust.folder).value_or(trust.folder)};
}

std::optional<std::string> LinuxProcess::Map(const std::string& unixPath) const {
  std::optional<std::string> mapped = m_toDosPath ? m_toDosPath(unixPath) : std::nullopt;
  if (mapped && mapped->empty()) {
    return std::nullopt;
  }
  return mapped;
}

}  // namespace platform::linux_fs
