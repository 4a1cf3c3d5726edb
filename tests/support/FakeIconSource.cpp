/*
 * Works out an icon number from the text of a path alone, and turns such numbers back into theme
 * icon names.
 */
#include "tests/support/FakeIconSource.h"

#include "platform/DosPathText.h"
#include "tests/support/DosNames.h"

namespace test_support {

int FakeIconSource::SmallIconIndex(const std::string& dosPath, bool open) {
  m_requests.push_back({dosPath, open});
  const std::string path = platform::DropLastBackslash(dosPath);
  for (const std::string& failing : m_failing) {
    if (SameNameIgnoringCase(platform::DropLastBackslash(failing), path)) {
      return -1;
    }
  }
  // A drive root is down to "d:" here; clearing bit 0x20 makes its letter upper case, so "d:\"
  // gives 10 + 3 = 13, or 43 when open.
  if (path.size() == 2 && path[1] == ':') {
    const char letter = static_cast<char>(path[0] & ~0x20);
    return (open ? FirstOpenDrive : FirstDrive) + (letter - 'A');
  }
  return open ? OpenFolder : ClosedFolder;
}

// The -1 of a failed request ends up with an empty name; open drives, numbered from 40, share the
// name of closed ones.
std::string FakeIconSource::ThemeIconName(int index) {
  if (index == ClosedFolder) {
    return "folder";
  }
  if (index == OpenFolder) {
    return "folder-open";
  }
  return index >= FirstDrive ? "drive-harddisk" : std::string();
}

}  // namespace test_support
