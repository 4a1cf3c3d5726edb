#include "platform/linux/LinuxProcess.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform::linux_fs {

namespace {

constexpr const char* RootDrive = "C:\\";

std::string WithoutTrailingBackslashes(std::string path) {
  while (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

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
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  return error ? std::nullopt : std::optional<std::string>(directory.string());
}

}  // namespace

LinuxProcess::LinuxProcess(int argc, const char* const* argv, DosPathMapper toDosPath)
    : m_toDosPath(std::move(toDosPath)) {
  for (int index = 1; index < argc; ++index) {
    m_arguments.emplace_back(argv[index]);
  }
}

LinuxProcess::LinuxProcess(std::vector<std::string> arguments, DosPathMapper toDosPath)
    : m_arguments(std::move(arguments)), m_toDosPath(std::move(toDosPath)) {}

std::string LinuxProcess::ExecutablePath() {
  const std::optional<std::string> executable = ExecutableUnixPath();
  return executable ? Map(*executable).value_or(std::string()) : std::string();
}

std::string LinuxProcess::CurrentDirectory() {
  const std::optional<std::string> directory = WorkingDirectory();
  const std::optional<std::string> mapped = directory ? Map(*directory) : std::nullopt;
  if (!mapped) {
    return RootDrive;
  }
  const std::string folder = WithoutTrailingBackslashes(*mapped);
  return folder.size() == 2 ? folder + "\\" : folder;
}

std::string LinuxProcess::TemporaryFolder() {
  std::optional<std::string> mapped;
  const char* environment = std::getenv("TMPDIR");
  if (environment != nullptr && environment[0] == '/') {
    mapped = Map(WithoutTrailingSlashes(environment));
  }
  if (!mapped) {
    mapped = Map("/tmp");
  }
  return mapped ? WithoutTrailingBackslashes(*mapped) + "\\" : RootDrive;
}

std::optional<std::string> LinuxProcess::Map(const std::string& unixPath) const {
  std::optional<std::string> mapped = m_toDosPath ? m_toDosPath(unixPath) : std::nullopt;
  if (mapped && mapped->empty()) {
    return std::nullopt;
  }
  return mapped;
}

}  // namespace platform::linux_fs
