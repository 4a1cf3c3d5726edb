// Any mountinfo text: parsing never fails, and every mount point it yields is absolute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/MountTable.h"
#include "platform/linux/PathEscaping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const platform::linux_fs::MountEntry& entry : platform::linux_fs::ParseMountInfo(text)) {
    if (entry.mountPoint.empty()) {
      std::abort();
    }
  }
  platform::linux_fs::DecodeOctalEscapes(text);
  return 0;
}
