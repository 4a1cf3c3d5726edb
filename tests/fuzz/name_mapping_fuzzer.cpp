// Unix names to DOS names and back: the mapping is reversible, and two distinct Unix names never
// share a DOS name. The input holds two names separated by "/" (which no name can hold).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/NameMapping.h"

namespace {

bool IsUnixName(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::linux_fs::DosNameToUnix;
  using platform::linux_fs::UnixNameToDos;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t slash = input.find('/');
  const std::string first(input.substr(0, slash));
  const std::string second(slash == std::string_view::npos ? "" : input.substr(slash + 1));
  if (IsUnixName(first) && DosNameToUnix(UnixNameToDos(first)) != first) {
    std::abort();
  }
  if (IsUnixName(first) && IsUnixName(second) && second.find('/') == std::string::npos &&
      first != second && UnixNameToDos(first) == UnixNameToDos(second)) {
    std::abort();
  }
  // Whatever a DOS name is, the Unix name it stands for is one name: no NUL, no "/".
  const std::optional<std::string> unix = DosNameToUnix(std::string(input));
  if (unix && unix->find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    std::abort();
  }
  return 0;
}
